#pragma once

#include "core/PoolDefinitions.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/MemTable.h"
#include "platform/report/DataSet.h"
#include "platform/report/MemTableSource.h"
#include "platform/report/Report.h"
#include "platform/ui/GridStyles.h"

#include <QDateTime>
#include <QString>

// The program's single data module: the connection manager with its three pooled definitions,
// the backup, e-mail and FTP settings of config.ini, and the shared resources of every window.
class TClt_DM1 {
public:
    TClt_DM1();
    ~TClt_DM1();
    TClt_DM1(const TClt_DM1&) = delete;
    TClt_DM1& operator=(const TClt_DM1&) = delete;

    // (Re)builds the three pooled definitions under the run's pool names and activates the manager.
    void BuildConnectionPool();
    // Reads the backup, e-mail and FTP settings of config.ini into the members below.
    void LoadBackupSettings();
    // Registers the report functions AmtToCN, NumToCN and AmtToNum with frxReport1 (the module's create
    // handler; the constructor runs it last).
    void DataModuleCreate();
    // Evaluates a report function called from a template; an empty value for any other name.
    QVariant frxReport1UserFunction(const QString& methodName, const QVariantList& params) const;

    db::ConnectionManager FDMG_ConPool;

    // The shared report with its two data sets over the print data (header rows, detail rows).
    db::MemTable FDM_PrintData1;
    db::MemTable FDM_PrintData2;
    report::Report frxReport1;
    report::DataSet frxDBDataset1;
    report::DataSet frxDBDataset2;
    // The style row of the print under way and the label rows of a label set.
    db::MemTable FDM_PrintFile;
    db::MemTable FDM_PrintBarcode;

    // Backup settings (config.ini, section Bak_Cfg).
    int B_flag0 = 0;
    int B_flag1 = 0;
    int B_flag2 = 0;
    int B_print0 = 0;
    int B_intervaldays = 0;
    int B_retentiondays = 0;
    QString B_cfgdate;
    QString B_path;
    QString B_nextdate1;
    QString BackupTimeOfDay;
    // Mail copy of backups (section Email_Cfg). The password is kept in the keyring, not in the file.
    int E_flag = 0;
    int E_port = 0;
    QString E_host;
    QString E_username;
    QString E_password;
    QString E_rcvname;
    // FTP copy of backups (section Ftp_Cfg). The password is kept in the keyring, not in the file.
    int F_flag = 0;
    int F_port = 0;
    QString F_host;
    QString F_username;
    QString F_password;
    QString F_folder;
    // PEM certificates the mail and FTP servers of the copies are checked against instead of the system's;
    // empty for the system's.
    QString TrustedCertificates;
    // Set by the backup itself.
    QString LastBackupFile;
    QString LastBackupAttachmentName;
    QString ManualBackupFile;
    QDateTime ManualBackupTime;

    // The column rows of one grid between LoadGridConfig and the build of that grid.
    db::MemTable FDM_GridCfg;
    // The company name(s) of xt_userinfo, read after the login for the company-information prompt.
    db::MemTable FDM_UserInfo;

    // The grid styles every grid gets (ApplyGridStyles); "window" is white, "window text" black.
    ui::CellStyle Style_Content{QColor(Qt::white), QColor(Qt::black)};
    ui::CellStyle Style_Selection{QColor(Qt::yellow), QColor(128, 0, 0), true};
    ui::CellStyle Style_ContentEven{{}, QColor(Qt::black)};
    ui::CellStyle Style_ContentOdd{QColor(255, 255, 225), QColor(Qt::black)};
    ui::CellStyle Style_Content_ReadOnly{{}, QColor(128, 128, 128)}; // the system grey
    ui::CellStyle Style_Header{{}, QColor(Qt::black)};
    ui::CellStyle Style_Footer{QColor(Qt::white), QColor(Qt::red), true};
    ui::CellStyle Style_Indicator{QColor(Qt::white), QColor(Qt::black), true};
    ui::CellStyle Style_Group{QColor(Qt::white), QColor(Qt::blue), true};
    ui::CellStyle Style_GroupSummary{QColor(255, 255, 128), QColor(255, 0, 255), true};
    ui::CellStyle Style_Background{QColor(Qt::white), {}};
    ui::CellStyle Style_Header_Band{{}, QColor(Qt::black)};
    ui::CellStyle Style_Footer_Band{QColor(Qt::white), QColor(Qt::black), true};
    ui::CellStyle Style_Background_Band1{QColor(138, 197, 255), QColor(Qt::black), true};
    ui::CellStyle Style_Background_Band2{QColor(255, 214, 172), QColor(Qt::black), true};
    ui::CellStyle Style_Background_Band3{QColor(225, 225, 255), QColor(Qt::red), true};
    ui::CellStyle Style_Background_Band4{QColor(225, 225, 255), QColor(Qt::black), true};

private:
    void RemoveLeftovers();
    void CreateReportDataSets();

    report::MemTableSource m_printSource1{&FDM_PrintData1};
    report::MemTableSource m_printSource2{&FDM_PrintData2};
    void UpdateNextBackupDate();
};

// The data module of the run; null before CreateDataModule and after the end of the run.
inline TClt_DM1* Clt_DM1 = nullptr;
