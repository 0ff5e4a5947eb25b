/*
 * Sets up the program's data module in one pass and leaves it ready for the windows. The
 * constructor registers the save refusal, fixes the upgrader and update addresses, clears
 * leftovers, builds and publishes the connection pool, reads config.ini, and last wires the report
 * to its data sets and script functions. Two key tables drive the reading of the settings through
 * pointers to members. Loading them also moves an overdue backup date forward and writes it back.
 * Report templates later call back into the module through the handler it registers.
 */
#include "shell/Clt_DM2.h"

#include "core/AmountDigits.h"
#include "core/AppGlobals.h"
#include "core/CapitalAmount.h"
#include "core/ErrorLog.h"
#include "core/FileRoutines.h"
#include "core/ProgramFiles.h"
#include "core/UpdateSite.h"
#include "platform/os/IniFile.h"
#include "platform/report/Value.h"
#include "platform/ui/SaveFileDialog.h"

#include <QDateTime>
#include <QFile>

#include <cmath>

namespace {

const QString ConfigFile = QStringLiteral("config.ini");

// Binds one ini key to one int member through a pointer to member, so the loader is a plain loop
// and a new setting needs just a member and a row.
struct IntKey {
    const char* section;
    const char* key;
    int defaultValue;
    int TClt_DM1::*member;
};
struct TextKey {
    const char* section;
    const char* key;
    QString TClt_DM1::*member;
};

// The defaults that count are the ones in this table: loading overwrites the members' initial 0,
// so a config.ini without B_retentiondays gives 30, not 0.
const IntKey IntKeys[] = {
    {"Bak_Cfg", "B_flag0", 1, &TClt_DM1::B_flag0},
    {"Bak_Cfg", "B_flag1", 0, &TClt_DM1::B_flag1},
    {"Bak_Cfg", "B_flag2", 0, &TClt_DM1::B_flag2},
    {"Bak_Cfg", "B_print0", 1, &TClt_DM1::B_print0},
    {"Bak_Cfg", "B_intervaldays", 1, &TClt_DM1::B_intervaldays},
    {"Bak_Cfg", "B_retentiondays", 30, &TClt_DM1::B_retentiondays},
    {"Email_Cfg", "E_flag", 0, &TClt_DM1::E_flag},
    {"Email_Cfg", "E_port", 25, &TClt_DM1::E_port},
    {"Ftp_Cfg", "F_flag", 0, &TClt_DM1::F_flag},
    {"Ftp_Cfg", "F_port", 21, &TClt_DM1::F_port},
};

// Text settings have no default column. E_password and F_password are deliberately absent, since
// config.ini does not hold them.
const TextKey TextKeys[] = {
    {"Bak_Cfg", "B_cfgdate", &TClt_DM1::B_cfgdate},     {"Bak_Cfg", "B_path", &TClt_DM1::B_path},
    {"Bak_Cfg", "B_nextdate1", &TClt_DM1::B_nextdate1}, {"Email_Cfg", "E_host", &TClt_DM1::E_host},
    {"Email_Cfg", "E_username", &TClt_DM1::E_username}, {"Email_Cfg", "E_rcvname", &TClt_DM1::E_rcvname},
    {"Ftp_Cfg", "F_host", &TClt_DM1::F_host},           {"Ftp_Cfg", "F_username", &TClt_DM1::F_username},
    {"Ftp_Cfg", "F_folder", &TClt_DM1::F_folder},
};

// The functions the module adds to the report, in the order they are registered.
const struct {
    const char* declaration;
    const char* category;
    const char* description;
} ReportFunctions[] = {
    {"function AmtToCN(dAmt: Double): String;", "小写金额转大写", "小写金额转大写的函数"},
    {"function NumToCN(sTmp: String): String;", "数字转大写", "数字转大写的函数"},
    {"function AmtToNum(iFlag: Integer,dMoney: Double): String;", "金额转数字", "金额转数字的函数"},
};

// Text that does not fit the format, such as a date without its time, gives an invalid QDateTime,
// so callers test isValid() before using it.
QDateTime readDateTime(const QString& text) {
    return QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

TClt_DM1::TClt_DM1() {
    ui::setSaveRefusal(ProgramFileRefusal);
    UpdateCancelled = true;
    // Must be set before RemoveLeftovers(), which tests and deletes the file at this path.
    UpgraderPath = AppPath(QStringLiteral("KvxUpgrader.exe"));
    RemoveLeftovers();
    UpdateBuildNumber = 27;
    const QString base = UpdateSiteAddress() + QStringLiteral("/down/upload/soft/x86/") + VersionText();
    UpdateDownloadUrl = base + QStringLiteral("/c/cltupdate.exe");
    UpdateInfoUrl = base + QStringLiteral("/c/clt.ini");
    BuildConnectionPool();
    ConnectionPool = &FDMG_ConPool;
    LoadBackupSettings();
    CreateReportDataSets();
    DataModuleCreate();
}

TClt_DM1::~TClt_DM1() {
    // The global pointer is cleared before the pool is shut down, and just when it still points at
    // this module's pool, so a pool set by someone else is kept.
    if (ConnectionPool == &FDMG_ConPool)
        ConnectionPool = nullptr;
    FDMG_ConPool.setActive(false);
}

void TClt_DM1::CreateReportDataSets() {
    frxDBDataset1.setUserName(QStringLiteral("frxDBDataset1"));
    frxDBDataset1.setSource(&m_printSource1);
    frxDBDataset2.setUserName(QStringLiteral("frxDBDataset2"));
    frxDBDataset2.setSource(&m_printSource2);
    frxReport1.addDataSet(&frxDBDataset1);
    frxReport1.addDataSet(&frxDBDataset2);
}

void TClt_DM1::DataModuleCreate() {
    for (const auto& f : ReportFunctions)
        frxReport1.functions().add(QString::fromUtf8(f.declaration), QString::fromUtf8(f.category),
                                   QString::fromUtf8(f.description));
    // The handler captures this. That holds because the report is a member of the module and the
    // module cannot be copied.
    frxReport1.functions().setHandler([this](const QString& name, const QVariantList& params) {
        return frxReport1UserFunction(name, params);
    });
}

QVariant TClt_DM1::frxReport1UserFunction(const QString& methodName, const QVariantList& params) const {
    // An argument that is no number (a text such as "abc") gives an empty value rather than the capitals of
    // 0.
    bool amountOk = true, placeOk = true;
    // Names are compared in upper case, so a template may write AmtToCN or amttocn alike.
    const QString name = methodName.toUpper();
    if (name == QLatin1String("AMTTOCN")) {
        const double amount = report::value::toNumber(params.value(0), &amountOk);
        return amountOk ? QVariant(AmountToCapital(amount)) : QVariant();
    }
    if (name == QLatin1String("NUMTOCN"))
        return DigitToCapital(report::value::toText(params.value(0)));
    if (name == QLatin1String("AMTTONUM")) {
        const double place = report::value::toNumber(params.value(0), &placeOk);
        const double amount = report::value::toNumber(params.value(1), &amountOk);
        // The place arrives as a double and is rounded to the nearest integer, so 1.9999 becomes 2
        // where a plain cast would give 1.
        return placeOk && amountOk ? QVariant(AmountDigit(int(std::lround(place)), amount)) : QVariant();
    }
    return {};
}

void TClt_DM1::RemoveLeftovers() {
    if (QFile::exists(UpgraderPath))
        QFile::remove(UpgraderPath);
    ClearDirectory(AppPath(QStringLiteral("T_Zip")));
    RemoveInterruptedWrites();
}

void TClt_DM1::BuildConnectionPool() {
    // Deactivating and emptying first lets the method run again on a live pool without adding the
    // definitions twice.
    FDMG_ConPool.setActive(false);
    FDMG_ConPool.removeAll();
    AddPoolDefinitions(FDMG_ConPool);
    FDMG_ConPool.setActive(true);
}

void TClt_DM1::LoadBackupSettings() {
    const os::IniFile ini(AppPath(ConfigFile));
    for (const IntKey& k : IntKeys)
        this->*k.member = ini.readInteger(QLatin1String(k.section), QLatin1String(k.key), k.defaultValue);
    for (const TextKey& k : TextKeys)
        this->*k.member = ini.readString(QLatin1String(k.section), QLatin1String(k.key));
    if (!B_cfgdate.isEmpty())
        UpdateNextBackupDate();
}

// Keeps the next backup date from lying in the past. With a configured time of 02:30:00, an
// interval of 1 and no next date, a start at 09:00 first gives today 02:30:00, which has passed,
// so tomorrow 02:30:00 is stored. A start at 01:00 keeps today's date in memory and writes
// nothing.
void TClt_DM1::UpdateNextBackupDate() {
    const QDateTime cfg = readDateTime(B_cfgdate);
    if (!cfg.isValid())
        return;
    BackupTimeOfDay = cfg.time().toString(QStringLiteral("hh:mm:ss"));
    const QDate today = QDate::currentDate();
    if (B_nextdate1.isEmpty())
        B_nextdate1 = today.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + BackupTimeOfDay;
    const QDateTime next = readDateTime(B_nextdate1);
    if (!next.isValid() || next >= QDateTime::currentDateTime())
        return;
    // Counts from today rather than from the missed date, so one step is enough however long the
    // program was not run.
    B_nextdate1 = today.addDays(B_intervaldays).toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                  BackupTimeOfDay;
    os::IniFile ini(AppPath(ConfigFile));
    // A failed write is logged and does not stop the start; the new date still applies in memory
    // for this run.
    if (!ini.writeString(QStringLiteral("Bak_Cfg"), QStringLiteral("B_nextdate1"), B_nextdate1))
        WriteErrorLog(0, -1, -1, QStringLiteral("L_10001"),
                      QStringLiteral("下次备份日期未能写入配置文件 ") + ini.path() + QStringLiteral("：") +
                          ini.errorString());
}
