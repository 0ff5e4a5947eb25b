#pragma once

#include <QDateTime>
#include <QString>

// What the backup settings window edits: the keys of "Bak_Cfg", "Email_Cfg" and "Ftp_Cfg" in config.ini,
// and the two passwords, which go to the secret store.
struct BakCfgValues {
    int B_flag0 = 1, B_flag1 = 0, B_flag2 = 0, B_print0 = 1;
    QString B_intervaldays = QStringLiteral("1");
    QDateTime B_cfgdate;
    QString B_path;
    QString B_retentiondays = QStringLiteral("30");
    QString B_nextdate1; // as read when the window was shown
    int E_flag = 0;
    QString E_host, E_port = QStringLiteral("25"), E_username, E_password, E_rcvname;
    int F_flag = 0;
    QString F_host, F_port = QStringLiteral("21"), F_username, F_password, F_folder;
};

// The values as the window shows them on opening (defaults for missing keys; B_cfgdate now when missing
// or unreadable; an empty path shown as 自动备份数据 of the program folder).
BakCfgValues ReadBakCfg();

// Writes the values, B_nextdate1 computed from them at `now`: "" on success, else
// "设置失败！详细信息：" + the reason.
QString SaveBakCfg(const BakCfgValues& values, const QDateTime& now = QDateTime::currentDateTime());

// The next timed backup after a save at `now`: the remembered date's day, or today when none is
// remembered, at the picker's time; moved to now + interval days when that is not after now.
QString NextTimedBackupDate(const QString& remembered, const QTime& time, int intervalDays,
                            const QDateTime& now);

// A number field after leaving it: plain digits of a whole number from `lowest` to `highest`, else the
// replacement.
QString NormalizedNumber(const QString& text, int lowest, int highest, int replacement);
