#include "admin/BackupCopies.h"

#include "admin/BackupRetention.h"
#include "admin/ReplacedDataCopies.h"

#include "core/AppGlobals.h"
#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "core/MailHeader.h"
#include "platform/net/FtpClient.h"
#include "platform/net/SmtpClient.h"
#include "shell/Clt_DM2.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <limits>

namespace {

const QString Rule = QString(140, QLatin1Char('-'));

QString failed(const QString& code, const QString& reason, const QString& logged) {
    WriteErrorLog(0, -1, -1, code, logged);
    return QStringLiteral("验证失败！详细信息：") + reason;
}

QString failed(const QString& code, const QString& reason) {
    return failed(code, reason, reason);
}

QString failed(const QString& code, const net::TransferResult& sent, QString* reason) {
    if (reason)
        *reason = sent.shownText();
    return failed(code, sent.shownText(), sent.logText());
}

QString mailBody(const TClt_DM1& dm, int mode) {
    const QString greeting = CompanyName + QStringLiteral("，您好：");
    if (mode != CopyBackupMode)
        return QStringList{
            greeting, QStringLiteral("这是一封来自Tolvane软件数据备份测试，备份数据将以附件的方式发送给您。"),
            QStringLiteral("请注意由于邮件服务商一般会对邮件附件大小进行限制，因此当数据备份文件过大时可能"
                           "会发送不成功，请手动发送超大附件邮件！")}
            .join(QStringLiteral("\r\n"));
    const QFileInfo archive(dm.LastBackupFile);
    return QStringList{greeting,
                       QStringLiteral("以下是备份文件说明。"),
                       Rule,
                       QStringLiteral("备份路径：") + archive.absolutePath() + QLatin1Char('/'),
                       QStringLiteral("备份名称：") + archive.fileName(),
                       QStringLiteral("附件名称：") + QFileInfo(dm.LastBackupAttachmentName).fileName(),
                       Rule}
        .join(QStringLiteral("\r\n"));
}

net::MailMessage backupMail(const TClt_DM1& dm, int mode) {
    net::MailMessage message;
    message.fromAddress = dm.E_username.trimmed();
    message.fromName = EncodeMailHeader(CompanyName);
    message.recipients = net::splitAddressList(dm.E_rcvname);
    message.subject = EncodeMailHeader(mode == CopyBackupMode
                                           ? QStringLiteral("Tolvane数据备份_") + VersionText() +
                                                 QLatin1Char('_') + QDate::currentDate().toString(Qt::ISODate)
                                           : QStringLiteral("Tolvane数据备份_验证邮件"));
    message.body = mailBody(dm, mode);
    if (mode == CopyBackupMode)
        message.attachments << net::MailAttachment{dm.LastBackupFile,
                                                   EncodeMailHeader(dm.LastBackupAttachmentName)};
    return message;
}

QByteArray ftpTestText() {
    return (CompanyName + QStringLiteral("，您好：\r\n") +
            QStringLiteral("这是一份来自Tolvane软件数据备份测试，备份数据将上传到您的ftp服务器上。\r\n") +
            QStringLiteral("请注意当数据备份文件过大时可能会发送不成功，请手动上传到您的ftp服务器上！\r\n") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
            QStringLiteral("\r\n"))
        .toUtf8();
}

// The folders archives of the backup kinds 0 to 2 are written to.
QStringList backupFolders(const TClt_DM1& dm) {
    QStringList folders;
    for (const QString& folder : {dm.B_path.trimmed(), AppPath(QStringLiteral("自动备份数据"))}) {
        const QString canonical = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty())
            folders << canonical + QLatin1Char('/');
    }
    return folders;
}

bool isPrunable(const QString& file, const QStringList& folders) {
    if (!IsBackupArchive(file))
        return false;
    const QString canonical = QFileInfo(file).canonicalFilePath();
    for (const QString& folder : folders)
        if (canonical.startsWith(folder))
            return true;
    return false;
}

struct ExpiredBackups {
    QString heldBack;
    QList<qint64> rows;
    QStringList orphans; // archives that no remaining row names
};

// The backups of the log that have expired, as DecidePruning decides on the log and the newest note's date.
ExpiredBackups expiredBackups(db::Connection& connection, int retentionDays) {
    QList<BackupLogRow> rows;
    QHash<qint64, QString> files;
    auto select = connection.prepare(
        QStringLiteral("select baklogid,bakdate,bakfile from xt_baklog order by baklogid"));
    while (select.step()) {
        rows << BackupLogRow{select.value(0).toLongLong(), select.value(1).toString()};
        files.insert(rows.last().key, select.value(2).toString());
    }
    const QDate newestNote = StoredDate(
        connection.scalar(QStringLiteral("select max(opdate) from xt_log where logflag=0")).toString());
    const PruneDecision decision = DecidePruning(rows, retentionDays, QDate::currentDate(), newestNote);
    ExpiredBackups expired{decision.heldBack, decision.expired, {}};
    QSet<QString> remaining;
    for (const BackupLogRow& row : rows)
        if (!decision.expired.contains(row.key))
            remaining << files.value(row.key);
    for (const qint64 id : decision.expired) {
        const QString file = files.value(id);
        if (!file.isEmpty() && !remaining.contains(file) && !expired.orphans.contains(file))
            expired.orphans << file;
    }
    return expired;
}

// Deletes the expired rows in one transaction. Backups kept that their dates alone would let expire are
// named in the error log with the reason.
ExpiredBackups deleteExpiredRows(int retentionDays) {
    auto connection = OpenDataConnection();
    db::Transaction transaction(*connection);
    const ExpiredBackups expired = expiredBackups(*connection, retentionDays);
    if (!expired.heldBack.isEmpty())
        WriteErrorLog(0, -1, 0, QStringLiteral("L_10000"), expired.heldBack);
    for (const qint64 id : expired.rows)
        connection->execute(QStringLiteral("delete from xt_baklog where baklogid=?"), {id});
    transaction.commit();
    return expired;
}

// The most of a server's folder listing that is read: some ten thousand names of archives.
constexpr qint64 MaxListingBytes = 1 << 20;

// Every transfer of the copies is bounded in time, so that a server that trickles its answers never holds
// the exit: slower than LowestCopySpeed bytes a second for half a minute, or longer than a few minutes plus
// the time its bytes take at SlowLineSpeed, ends it.
constexpr int LowestCopySpeed = 1024;
constexpr int LowSpeedTimeMs = 30 * 1000;
constexpr qint64 SlowLineSpeed = 32 * 1024;
constexpr qint64 CopyBaseTimeMs = 5 * 60 * 1000;

net::ServerAccount bounded(net::ServerAccount account, qint64 bytes) {
    account.lowSpeedBytesPerSecond = LowestCopySpeed;
    account.lowSpeedTimeMs = qMax(account.responseTimeoutMs, LowSpeedTimeMs);
    account.totalTimeoutMs = int(qMin<qint64>(CopyBaseTimeMs + qMax<qint64>(bytes, 0) * 1000 / SlowLineSpeed,
                                              std::numeric_limits<int>::max()));
    return account;
}

// The archives on the server that this installation made and whose log rows have expired now: the names of
// the expired archives that no remaining row names, and their partial uploads; never the one just uploaded.
QSet<QString> expiredServerNames(int retentionDays, const QString& uploaded) {
    auto connection = OpenDataConnection();
    QSet<QString> names;
    for (const QString& file : expiredBackups(*connection, retentionDays).orphans) {
        const QString name = QFileInfo(file).fileName();
        if (name != uploaded && IsProgramArchiveName(name))
            names << name << net::partialUploadName(name);
    }
    return names;
}

// Deletes from the server's folder the archives of expiredServerNames that it lists, by their exact names.
void pruneServerCopies(const net::ServerAccount& account, const QString& folder, const QString& uploaded,
                       int retentionDays) {
    if (retentionDays <= 0)
        return;
    QSet<QString> expired;
    try {
        expired = expiredServerNames(retentionDays, uploaded);
    } catch (const std::exception& e) {
        WriteErrorLog(0, -1, 0, QStringLiteral("L_10000"),
                      QStringLiteral("ftp服务器上的旧备份未能删除：") + ExceptionText(e));
        return;
    }
    if (expired.isEmpty())
        return;
    QStringList names;
    bool cut = false;
    const net::ServerAccount listing = bounded(account, MaxListingBytes);
    net::TransferResult done = net::listFolder(listing, folder, names, MaxListingBytes, &cut);
    if (done.ok && cut)
        WriteErrorLog(
            0, -1, 0, QStringLiteral("L_10000"),
            QStringLiteral("ftp服务器上的文件列表超过%1 MB，只读了其中的前%1 MB，其后的旧备份未删除")
                .arg(MaxListingBytes >> 20));
    QStringList listed;
    for (const QString& name : names)
        if (expired.contains(name) && !listed.contains(name))
            listed << name;
    if (done.ok)
        done = net::deleteFiles(bounded(account, 0), folder, listed);
    if (!done.ok)
        WriteErrorLog(0, -1, 0, QStringLiteral("L_10000"),
                      QStringLiteral("ftp服务器上的旧备份未能删除：") + done.logText());
}

} // namespace

bool IsBackupArchive(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink() &&
           info.suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0;
}

bool IsProgramArchiveName(const QString& fileName) {
    static const QRegularExpression name(
        QStringLiteral("^%1_[^/\\\\\\s][^/"
                       "\\\\]*_(退出备份|软件定时备份|数据库定时备份|手动备份)_\\d{14}(\\(\\d+\\))?\\.zip$")
            .arg(QRegularExpression::escape(VersionText())));
    return name.match(fileName).hasMatch();
}

QString MailBackup(TClt_DM1& dm, int mode, QString* reason) {
    const net::ServerAccount account{dm.E_host.trimmed(),   dm.E_port, dm.E_username.trimmed(),
                                     dm.E_password,         5000,      5000,
                                     dm.TrustedCertificates};
    const qint64 attached = mode == CopyBackupMode ? QFileInfo(dm.LastBackupFile).size() * 4 / 3 : 0;
    const net::TransferResult sent = net::sendMail(bounded(account, attached), backupMail(dm, mode));
    return sent.ok ? QString() : failed(QStringLiteral("E_10000"), sent, reason);
}

QString FtpBackup(TClt_DM1& dm, int mode, QString* reason) {
    const net::ServerAccount account{
        dm.F_host.trimmed(), dm.F_port, dm.F_username, dm.F_password, 30000, 60000, dm.TrustedCertificates};
    net::TransferResult sent;
    if (mode == CopyBackupMode) {
        QFile archive(dm.LastBackupFile);
        if (!archive.open(QIODevice::ReadOnly)) {
            const QString text = archive.errorString() + QStringLiteral("：") + dm.LastBackupFile;
            if (reason)
                *reason = text;
            return failed(QStringLiteral("E_10001"), text);
        }
        const QString name = QFileInfo(dm.LastBackupFile).fileName();
        sent = net::uploadFile(bounded(account, archive.size()), dm.F_folder.trimmed(), name, archive);
        if (sent.ok)
            pruneServerCopies(account, dm.F_folder.trimmed(), name, dm.B_retentiondays);
    } else {
        QBuffer text;
        text.setData(ftpTestText());
        text.open(QIODevice::ReadOnly);
        sent = net::uploadFile(bounded(account, text.size()), dm.F_folder.trimmed(),
                               QStringLiteral("Tolvane数据备份_验证文件.txt"), text);
    }
    return sent.ok ? QString() : failed(QStringLiteral("E_10001"), sent, reason);
}

void PruneBackups(const TClt_DM1& dm) {
    if (dm.B_retentiondays <= 0)
        return;
    ExpiredBackups expired;
    try {
        expired = deleteExpiredRows(dm.B_retentiondays);
    } catch (const std::exception& e) {
        const QString message = ExceptionText(e);
        if (message != QLatin1String("自定义异常处理"))
            WriteErrorLog(0, -1, 0, QStringLiteral("L_10000"), message);
        return;
    }
    if (const QString unwritten = PruneReplacedDataCopies(dm.B_retentiondays); !unwritten.isEmpty())
        WriteErrorLog(0, -1, 0, QStringLiteral("L_10000"),
                      QStringLiteral("恢复前的数据副本的记录未能写入：") + unwritten);
    const QStringList folders = backupFolders(dm);
    for (const QString& file : expired.orphans)
        if (isPrunable(file, folders))
            QFile::remove(file);
}
