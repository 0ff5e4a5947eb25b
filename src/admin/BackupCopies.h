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
// and, with reason given, written there. After the upload of a backup, the archives that this installation
// made and logged, whose log rows expire now (as PruneBackups decides) and that no remaining row names, are
// deleted there by their exact names, with their partial uploads, when the folder's listing (read up to a
// bound) names them; a failure of that, and a listing cut at the bound, are logged ("L_10000"), never shown.
// Every transfer of the copies, mail or FTP, is bounded in time as well (too slow a line, or longer than its
// size allows): a server that trickles ends it with a reason that says so, and the backup goes on.
QString FtpBackup(TClt_DM1& dm, int mode, QString* reason = nullptr);

// Whether a file name is exactly one that this version gives its archives: BackupBaseName() + ".zip", or
// with "(2)", "(3)", … before ".zip" when that name was taken.
bool IsProgramArchiveName(const QString& fileName);

// Deletes the backups that have expired after B_retentiondays days (0 or below keeps every backup; which
// expire, and when a clock that looks wrong holds the pruning back, DecidePruning says): their xt_baklog
// rows in one transaction, then their archives, but only regular .zip files inside the backup folders
// that no remaining row names; and the copies of data files replaced by restores that the program recorded,
// once as many backup days have passed after them (PruneReplacedDataCopies). Failures, and backups kept that
// their dates alone would let expire, are logged
// ("L_10000"), never shown.
void PruneBackups(const TClt_DM1& dm);

// True for a file that a backup may delete: a regular .zip file, not a link.
bool IsBackupArchive(const QString& path);
