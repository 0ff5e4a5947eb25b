#include "admin/BackupCopies.h"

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
#include <QRegularExpression>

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

// Deletes the expired rows in one transaction; the archives that no remaining row names.
QStringList deleteExpiredRows(int retentionDays) {
    auto connection = OpenDataConnection();
    db::Transaction transaction(*connection);
    QList<qint64> ids;
    QStringList files;
    auto select = connection->prepare(QStringLiteral(
        "select baklogid,bakfile from xt_baklog where datediff('d',bakdate,date())>? order by bakdate"));
    select.bindAll({retentionDays});
    while (select.step()) {
        ids << select.value(0).toLongLong();
        files << select.value(1).toString();
    }
    for (const qint64 id : ids)
        connection->execute(QStringLiteral("delete from xt_baklog where baklogid=?"), {id});
    QStringList orphans;
    for (const QString& file : files)
        if (!file.isEmpty() && !orphans.contains(file) &&
            connection->scalar(QStringLiteral("select count(*) from xt_baklog where bakfile=?"), {file})
                    .toInt() == 0)
            orphans << file;
    transaction.commit();
    return orphans;
}

// The copies of the data file that restores replaced, kept in 自动备份数据: removed once older than the
// backups are kept. Their time is the stamp in their name.
void pruneReplacedDataCopies(int retentionDays) {
    static const QRegularExpression name(QStringLiteral(R"(_恢复前_(\d{14})(\(\d+\))?_data\.bak$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QDir folder(AppPath(QStringLiteral("自动备份数据")));
    const QDate today = QDate::currentDate();
    for (const QFileInfo& copy : folder.entryInfoList({QStringLiteral("*_data.bak")}, QDir::Files)) {
        const QRegularExpressionMatch match = name.match(copy.fileName());
        if (!match.hasMatch() || copy.isSymLink())
            continue;
        const QDate made = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMddhhmmss")).date();
        if (made.isValid() && made.daysTo(today) > retentionDays)
            QFile::remove(copy.filePath());
    }
}

// The expired archives of this program in the server's folder, but never the one just uploaded.
void pruneServerCopies(const net::ServerAccount& account, const QString& folder, const QString& uploaded,
                       int retentionDays) {
    if (retentionDays <= 0)
        return;
    QStringList names;
    net::TransferResult done = net::listFolder(account, folder, names);
    QStringList expired;
    for (const QString& name : names)
        if (name != uploaded && IsExpiredBackupName(name, retentionDays))
            expired << name;
    if (done.ok)
        done = net::deleteFiles(account, folder, expired);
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

bool IsExpiredBackupName(const QString& fileName, int retentionDays) {
    static const QRegularExpression name(
        QStringLiteral("^%1_.+_(退出备份|软件定时备份|数据库定时备份|手动备份)_(\\d{14})\\.zip(%2)?$")
            .arg(QRegularExpression::escape(VersionText()),
                 QRegularExpression::escape(net::partialUploadName(QString()))),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = name.match(fileName);
    if (retentionDays <= 0 || !match.hasMatch())
        return false;
    const QDate made = QDateTime::fromString(match.captured(2), QStringLiteral("yyyyMMddhhmmss")).date();
    return made.isValid() && made.daysTo(QDate::currentDate()) > retentionDays;
}

QString MailBackup(TClt_DM1& dm, int mode, QString* reason) {
    const net::ServerAccount account{dm.E_host.trimmed(),   dm.E_port, dm.E_username.trimmed(),
                                     dm.E_password,         5000,      5000,
                                     dm.TrustedCertificates};
    const net::TransferResult sent = net::sendMail(account, backupMail(dm, mode));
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
        sent = net::uploadFile(account, dm.F_folder.trimmed(), name, archive);
        if (sent.ok)
            pruneServerCopies(account, dm.F_folder.trimmed(), name, dm.B_retentiondays);
    } else {
        QBuffer text;
        text.setData(ftpTestText());
        text.open(QIODevice::ReadOnly);
        sent = net::uploadFile(account, dm.F_folder.trimmed(), QStringLiteral("Tolvane数据备份_验证文件.txt"),
                               text);
    }
    return sent.ok ? QString() : failed(QStringLiteral("E_10001"), sent, reason);
}

void PruneBackups(const TClt_DM1& dm) {
    if (dm.B_retentiondays <= 0)
        return;
    pruneReplacedDataCopies(dm.B_retentiondays);
    QStringList orphans;
    try {
        orphans = deleteExpiredRows(dm.B_retentiondays);
    } catch (const std::exception& e) {
        const QString message = ExceptionText(e);
        if (message != QLatin1String("自定义异常处理"))
            WriteErrorLog(0, -1, 0, QStringLiteral("L_10000"), message);
        return;
    }
    const QStringList folders = backupFolders(dm);
    for (const QString& file : orphans)
        if (isPrunable(file, folders))
            QFile::remove(file);
}
