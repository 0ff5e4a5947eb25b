#include "admin/BackupWriter.h"

#include "admin/BackupCopies.h"
#include "core/AppGlobals.h"
#include "core/DataAccess.h"
#include "core/ErrorLog.h"
#include "core/FileRoutines.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/WorkerInfo.h"
#include "platform/db/DatabaseCopy.h"
#include "platform/db/DbError.h"
#include "platform/office/ZipArchive.h"
#include "platform/os/IniFile.h"
#include "platform/os/WholeFile.h"
#include "platform/ui/SaveFileDialog.h"
#include "shell/Clt_DM2.h"
#include "shell/SecretStore.h"
#include "shell/WaitLoading1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

namespace {

const char* const KindTexts[] = {"退出备份", "软件定时备份", "数据库定时备份", "手动备份"};
constexpr int ManualKind = 3;
const QString DateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QString stagingFolder() {
    return AppPath(QStringLiteral("T_Zip"));
}

// A backup killed while it wrote its archive leaves it beside the target under a hidden name: the writer's
// partial-write name of the archive, and the archive library's own ".XXXXXX" after that. Those untouched for
// an hour are removed; a younger one may belong to a backup that is still being written.
void removeStalePartials(const QString& archive) {
    static const QRegularExpression partial(
        QStringLiteral(R"(^\..+\.zip\.%1[A-Za-z0-9]{6}(\.[A-Za-z0-9]{6})?$)")
            .arg(QRegularExpression::escape(QLatin1String(os::PartialWriteMarker))),
        QRegularExpression::CaseInsensitiveOption);
    const QDateTime stale = QDateTime::currentDateTime().addSecs(-3600);
    const QDir folder = QFileInfo(archive).absoluteDir();
    for (const QFileInfo& f : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        if (partial.match(f.fileName()).hasMatch() && f.lastModified() < stale)
            QFile::remove(f.filePath());
}

// Steps 2 to 6: the staged copies and the archive; throws db::DbError with the reason.
void writeArchive(const TClt_DM1& dm, int kind, const QDateTime& time, const QString& archive) {
    const QString staging = stagingFolder();
    if (!QDir().mkpath(staging))
        throw db::DbError(QStringLiteral("无法建立文件夹：") + staging);
    // The database writes its copy under a short name, which fits wherever the data file itself opens (the
    // database limits the length of the paths it opens), and the copy then takes its name in the archive.
    const QString shortCopy = staging + QStringLiteral("/d.bak");
    const QString dataCopy =
        staging + QLatin1Char('/') + BackupBaseName(kind, time) + QStringLiteral("_data.bak");
    db::copyDatabase(AppPath(DataFileName()), shortCopy);
    if (!QFile::rename(shortCopy, dataCopy))
        throw db::DbError(QStringLiteral("无法建立文件：") + dataCopy);
    if (dm.B_print0 == 1 && !CopyDirectory(AppPath(QStringLiteral("Print")),
                                           staging + QStringLiteral("/Print"), IsPartialTemplate))
        throw db::DbError(QStringLiteral("复制打印样式失败"));
    if (archive.isEmpty())
        throw db::DbError(QStringLiteral("备份文件名无效"));
    removeStalePartials(archive);
    const QString failed = office::zipFolder(staging, archive);
    if (!failed.isEmpty())
        throw db::DbError(failed);
}

QString insertLogRow(int kind, const QDateTime& time, const QString& archive) {
    return InsertTableRow(ReadBack::No, nullptr, QStringLiteral("xt_baklog"),
                          {{QStringLiteral("accountname"), BackupKindText(kind)},
                           {QStringLiteral("bakdate"), time.toString(DateTimeFormat)},
                           {QStringLiteral("bakfile"), archive},
                           {QStringLiteral("operator"), CurrentOperatorName}},
                          SqlText::equals(QStringLiteral("baklogid"), 0), QStringLiteral("备份日志"),
                          QStringLiteral("baklogid"), CodeColumn::AsGiven, 0, {}, {});
}

// Whether a copy is wanted: switched on and its server, account and target given.
bool mailWanted(const TClt_DM1& dm) {
    return dm.E_flag == 1 && !dm.E_host.isEmpty() && !dm.E_username.isEmpty() && !dm.E_rcvname.isEmpty() &&
           dm.E_port != 0;
}

bool ftpWanted(const TClt_DM1& dm) {
    return dm.F_flag == 1 && !dm.F_host.isEmpty() && !dm.F_username.isEmpty() && !dm.F_folder.isEmpty() &&
           dm.F_port != 0;
}

// A wanted copy that cannot go for want of its password (a keyring without it): logged under the copy's
// code, and the text the operator is told after a manual backup.
QString skippedCopy(const char* code, const QString& what) {
    const QString text = QStringLiteral("%1未发送：没有保存密码，请在备份配置中重新输入密码。").arg(what);
    WriteErrorLog(0, -1, -1, QLatin1String(code), text);
    return text;
}

// A wanted copy that failed: logged by the copy itself; the text the operator is told after a manual backup.
QString failedCopy(const QString& what, const QString& reason) {
    return QStringLiteral("%1发送失败：%2").arg(what, reason);
}

// Sends the mail and FTP copies that are wanted; gives what was skipped for want of a password, and what
// failed.
QStringList sendCopies(TClt_DM1& dm, const QString& archive) {
    QStringList skipped;
    if (!QFileInfo(archive).isFile())
        return skipped;
    dm.LastBackupFile = archive;
    dm.LastBackupAttachmentName = VersionText() + QStringLiteral(".zip");
    dm.E_password = BackupSecretStore().read(MailPasswordKey);
    dm.F_password = BackupSecretStore().read(FtpPasswordKey);
    const QString mail = QStringLiteral("备份的邮件副本");
    const QString ftp = QStringLiteral("备份的FTP副本");
    QString reason;
    if (mailWanted(dm) && dm.E_password.isEmpty())
        skipped << skippedCopy("E_10000", mail);
    else if (mailWanted(dm) && !MailBackup(dm, CopyBackupMode, &reason).isEmpty())
        skipped << failedCopy(mail, reason);
    if (ftpWanted(dm) && dm.F_password.isEmpty())
        skipped << skippedCopy("E_10001", ftp);
    else if (ftpWanted(dm) && !FtpBackup(dm, CopyBackupMode, &reason).isEmpty())
        skipped << failedCopy(ftp, reason);
    return skipped;
}

// The backup dates in config.ini; "" or why the file could not be written (it is then left as it was).
QString writeDateKeys(const TClt_DM1& dm, int kind) {
    os::IniFile ini(AppPath(QStringLiteral("config.ini")));
    const QString section = QStringLiteral("Bak_Cfg");
    bool written = true;
    if (kind == 0) {
        written = ini.writeString(section, QStringLiteral("B_lastdate0"),
                                  QDateTime::currentDateTime().toString(DateTimeFormat));
    } else if (kind == 1 && !dm.B_nextdate1.isEmpty()) {
        const QDate today = QDate::currentDate();
        const QString time = QLatin1Char(' ') + dm.BackupTimeOfDay;
        written =
            ini.writeString(section, QStringLiteral("B_lastdate1"), today.toString(Qt::ISODate) + time) &&
            ini.writeString(section, QStringLiteral("B_nextdate1"),
                            today.addDays(dm.B_intervaldays).toString(Qt::ISODate) + time);
    }
    return written ? QString() : ini.path() + QStringLiteral("：") + ini.errorString();
}

QString archivePath(const TClt_DM1& dm, int kind, const QDateTime& time, const QString& target) {
    if (kind == ManualKind)
        return target;
    // Two backups in one second (a clock that stands still, or one set back) each keep their own archive.
    const QString folder = BackupFolder(dm);
    return folder.isEmpty() ? QString()
                            : UntakenPath(folder + BackupBaseName(kind, time), QStringLiteral(".zip"));
}

// For a failed backup: the folder of the staging copy or of the archive whose disk has less room left than
// a copy of the data file takes, "" when both have room.
QString fullDiskFolder(const QString& archive) {
    const qint64 needed = QFileInfo(AppPath(DataFileName())).size();
    for (const QString& folder : {stagingFolder(), QFileInfo(archive).absolutePath()}) {
        const QStorageInfo disk(folder);
        if (disk.isValid() && disk.isReady() && !disk.isReadOnly() && disk.bytesTotal() > 0 &&
            disk.bytesAvailable() >= 0 && disk.bytesAvailable() < needed)
            return QDir::toNativeSeparators(folder);
    }
    return {};
}

} // namespace

QString BackupKindText(int kind) {
    return kind >= 0 && kind < int(std::size(KindTexts)) ? QString::fromUtf8(KindTexts[kind]) : QString();
}

QString BackupBaseName(int kind, const QDateTime& time) {
    return VersionText() + QLatin1Char('_') + CleanFileNamePart(CurrentOperatorName) + QLatin1Char('_') +
           BackupKindText(kind) + QLatin1Char('_') + time.toString(QStringLiteral("yyyyMMddhhmmss"));
}

QString BackupFolder(const TClt_DM1& dm) {
    QString folder = dm.B_path.trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = AppPath(QStringLiteral("自动备份数据"));
        if (!QDir().mkpath(folder))
            return {};
    }
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString BackupData(TClt_DM1& dm, int kind, const QDateTime& time, const QString& target) {
    const QString archive = archivePath(dm, kind, time, target);
    QString result;
    try {
        writeArchive(dm, kind, time, archive);
        result = insertLogRow(kind, time, archive);
    } catch (const std::exception& e) {
        result = QString::fromUtf8(e.what());
    }
    ClearDirectory(stagingFolder());
    // The reason goes to the error log; the operator is told only that the backup failed.
    if (!result.isEmpty())
        WriteErrorLog(0, -1, -1, QStringLiteral("L_10001"),
                      BackupKindText(kind) + QStringLiteral("：") + result);
    QStringList skipped;
    if (result.isEmpty()) {
        skipped = sendCopies(dm, archive);
        PruneBackups(dm);
        if (const QString unwritten = writeDateKeys(dm, kind); !unwritten.isEmpty())
            WriteErrorLog(0, -1, -1, QStringLiteral("L_10001"),
                          BackupKindText(kind) + QStringLiteral("：备份日期未能写入配置文件 ") + unwritten);
    }
    if (kind != ManualKind)
        return result;
    if (!result.isEmpty()) {
        const QString full = fullDiskFolder(archive);
        return full.isEmpty()
                   ? QStringLiteral("备份失败！")
                   : QStringLiteral("备份失败！\r\n磁盘空间不足：%1 所在的磁盘已满，请清理磁盘后再备份。")
                         .arg(full);
    }
    return (QStringList{QStringLiteral("备份成功！")} + skipped).join(QStringLiteral("\r\n"));
}

void ExitBackup() {
    if (Clt_DM1 && Clt_DM1->B_flag0 == 1)
        BackupData(*Clt_DM1, 0, QDateTime::currentDateTime(), QString());
}

void ManualBackup(QWidget* mainWindow) {
    if (!Clt_DM1)
        return;
    TClt_DM1& dm = *Clt_DM1;
    dm.ManualBackupTime = QDateTime::currentDateTime();
    ui::SaveFileRequest request;
    request.title = QStringLiteral("备份文件");
    request.fileName = BackupBaseName(ManualKind, dm.ManualBackupTime) + QStringLiteral(".zip");
    request.defaultSuffix = QStringLiteral("zip");
    request.filters = {QStringLiteral("备份文件 (*.zip)")};
    request.namesOnly = true;
    const QString file = ui::askSaveFile(request, mainWindow).path;
    if (file.isEmpty())
        return;
    dm.ManualBackupFile = file;
    StartWorker(mainWindow, [&dm, file, time = dm.ManualBackupTime](Worker<QWidget>& w) {
        QString result;
        {
            const auto wait = SharedWaitScope(w, QStringLiteral("正在备份数据，请稍候......"));
            result = BackupData(dm, ManualKind, time, file);
        }
        ShowInfo(w, result);
    });
}
