#pragma once

#include <QDateTime>
#include <QString>

class QWidget;
class TClt_DM1;

// Backup kinds: 0 "退出备份", 1 "软件定时备份", 2 "数据库定时备份", 3 "手动备份"; "" for any other.
QString BackupKindText(int kind);

// version + "_" + operator + "_" + kind text + "_" + time as yyyymmddhhmmss; the operator's name is
// cleaned for use in a file name.
QString BackupBaseName(int kind, const QDateTime& time);

// The folder of kinds 0 to 2, ending in "/": B_path when that folder exists, else 自动备份数据 in the
// program folder, made when missing.
QString BackupFolder(const TClt_DM1& dm);

// Writes one backup on the calling worker thread: the data file copied through the database's backup API
// and, with B_print0 1, the templates, packed from the staging folder T_Zip into one archive (the target
// for kind 3, else in the backup folder), then the xt_baklog row; after a logged backup the mail and FTP
// copies, the pruning and the date keys of config.ini. The staging folder is left empty. Hidden partial
// archives that killed backups left beside the target, untouched for an hour, are removed first.
// Kind 3: "备份成功！" or "备份失败！", this followed by the folder whose disk is full when one is. Other
// kinds: "" on success, else the reason. A failure's reason is written to the error log ("L_10001"). A copy
// that is switched on but has no password in the secret store is not sent and is logged ("E_10000" mail,
// "E_10001" FTP), and so is a copy that failed; kind 3 says either on the lines after "备份成功！".
QString BackupData(TClt_DM1& dm, int kind, const QDateTime& time, const QString& target);

// The backup on exit: with B_flag0 1, BackupData of kind 0 now; failures go to the error log only.
void ExitBackup();

// The command "手动备份": asks for the archive file and backs up to it on a worker while the main window
// waits disabled, then shows the result.
void ManualBackup(QWidget* mainWindow);
