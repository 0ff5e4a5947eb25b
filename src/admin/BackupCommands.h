#pragma once

class QWidget;

// The main window's backup commands (their rights are checked by the main window).

// "备份配置": the settings window, modal; the backup settings are loaded again after a save.
void ShowBackupSettings(QWidget* owner);
// "备份日志": the backup log, modal.
void ShowBackupLog(QWidget* owner);
// "恢复数据": the restore window, modal.
void ShowRestore(QWidget* owner);

// Gives the main window the backup commands and the exit backup, and keeps the passwords of the backup copies
// in the desktop keyring. Called once at start-up, before the main window exists.
void RegisterBackupCommands();
