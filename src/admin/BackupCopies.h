#pragma once

#include <QString>

class TClt_DM1;

// Modes of the copies: 1 sends the last backup, 0 tests the target with a message of its own.
constexpr int CopyBackupMode = 1;
constexpr int CopyTestMode = 0;

// Sends the last backup (mode 1, attached as LastBackupAttachmentName) or a test mail (mode 0) through the
// mailbox of the E_ values on the calling thread. "" on success, else "验证失败！详细信息：" + the reason,
// which is also logged ("E_10000") and, with reason given, written there.
QString MailBackup(TClt_DM1& dm, int mode, QString* reason = nullptr);

// Uploads the last backup (mode 1) or a test file (mode 0) into F_folder of the FTP server of the F_ values
// on the calling thread. "" on success, else "验证失败！详细信息：" + the reason, also logged ("E_10001")
// and, with reason given, written there. After the upload of a backup, the archives of this program in
// the folder (named as BackupBaseName() names them, or their partial uploads) whose stamp is older than
// B_retentiondays days are deleted there; a failure of that is logged ("L_10000"), never shown.
QString FtpBackup(TClt_DM1& dm, int mode, QString* reason = nullptr);

// Whether a file of a backup folder is an archive this program wrote (BackupBaseName() + ".zip", or that
// name with the ending of a partial upload) whose stamp is more than retentionDays days before today.
bool IsExpiredBackupName(const QString& fileName, int retentionDays);

// Deletes the backups older than B_retentiondays days (0 or below keeps every backup): their xt_baklog
// rows in one transaction, then their archives, but only regular .zip files inside the backup folders
// that no remaining row names; and the copies of data files replaced by restores, in 自动备份数据, whose
// stamp is as old. Failures are logged ("L_10000"), never shown.
void PruneBackups(const TClt_DM1& dm);

// True for a file that a backup may delete: a regular .zip file, not a link.
bool IsBackupArchive(const QString& path);
