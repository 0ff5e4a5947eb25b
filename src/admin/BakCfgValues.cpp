#include "admin/BakCfgValues.h"

#include "core/AppGlobals.h"
#include "platform/os/IniFile.h"
#include "shell/SecretStore.h"

namespace {

const QString CfgDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString Bak = QStringLiteral("Bak_Cfg");
const QString Email = QStringLiteral("Email_Cfg");
const QString Ftp = QStringLiteral("Ftp_Cfg");

QString configFile() {
    return AppPath(QStringLiteral("config.ini"));
}

int flag(const os::IniFile& ini, const QString& section, const char* key, int fallback) {
    return ini.readInteger(section, QLatin1String(key), fallback) != 0 ? 1 : 0;
}

QString number(const os::IniFile& ini, const QString& section, const char* key, int fallback) {
    return QString::number(ini.readInteger(section, QLatin1String(key), fallback));
}

struct Pair {
    const QString* section;
    const char* key;
    QString value;
};

} // namespace

BakCfgValues ReadBakCfg() {
    const os::IniFile ini(configFile());
    BakCfgValues v;
    v.B_flag0 = flag(ini, Bak, "B_flag0", 1);
    v.B_flag1 = flag(ini, Bak, "B_flag1", 0);
    v.B_flag2 = flag(ini, Bak, "B_flag2", 0);
    v.B_print0 = flag(ini, Bak, "B_print0", 1);
    v.B_intervaldays = number(ini, Bak, "B_intervaldays", 1);
    v.B_cfgdate =
        QDateTime::fromString(ini.readString(Bak, QStringLiteral("B_cfgdate")).trimmed(), CfgDateTimeFormat);
    if (!v.B_cfgdate.isValid())
        v.B_cfgdate = QDateTime::currentDateTime();
    v.B_path = ini.readString(Bak, QStringLiteral("B_path"));
    if (v.B_path.isEmpty())
        v.B_path = AppPath(QStringLiteral("自动备份数据/"));
    v.B_retentiondays = number(ini, Bak, "B_retentiondays", 30);
    v.B_nextdate1 = ini.readString(Bak, QStringLiteral("B_nextdate1"));
    v.E_flag = flag(ini, Email, "E_flag", 0);
    v.E_host = ini.readString(Email, QStringLiteral("E_host"), QStringLiteral("smtp.qq.com"));
    v.E_port = number(ini, Email, "E_port", 25);
    v.E_username = ini.readString(Email, QStringLiteral("E_username"));
    v.E_password = BackupSecretStore().read(MailPasswordKey);
    v.E_rcvname = ini.readString(Email, QStringLiteral("E_rcvname"));
    v.F_flag = flag(ini, Ftp, "F_flag", 0);
    v.F_host = ini.readString(Ftp, QStringLiteral("F_host"));
    v.F_port = number(ini, Ftp, "F_port", 21);
    v.F_username = ini.readString(Ftp, QStringLiteral("F_username"));
    v.F_password = BackupSecretStore().read(FtpPasswordKey);
    v.F_folder = ini.readString(Ftp, QStringLiteral("F_folder"));
    return v;
}

QString NextTimedBackupDate(const QString& remembered, const QTime& time, int intervalDays,
                            const QDateTime& now) {
    const QString at = QLatin1Char(' ') + time.toString(QStringLiteral("hh:mm:ss"));
    const QString later = now.date().addDays(intervalDays).toString(Qt::ISODate) + at;
    const QDateTime before = QDateTime::fromString(remembered.trimmed(), CfgDateTimeFormat);
    const QDate day = remembered.isEmpty() || !before.isValid() ? now.date() : before.date();
    const QString candidate = day.toString(Qt::ISODate) + at;
    const QDateTime due = remembered.isEmpty() || !before.isValid()
                              ? QDateTime::fromString(candidate, CfgDateTimeFormat)
                              : before;
    return due <= now ? later : candidate;
}

QString NormalizedNumber(const QString& text, int lowest, int highest, int replacement) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return QString::number(ok && value >= lowest && value <= highest ? value : replacement);
}

QString SaveBakCfg(const BakCfgValues& v, const QDateTime& now) {
    const QString next =
        NextTimedBackupDate(v.B_nextdate1, v.B_cfgdate.time(), v.B_intervaldays.toInt(), now);
    const Pair pairs[] = {
        {&Bak, "B_flag0", QString::number(v.B_flag0)},
        {&Bak, "B_flag1", QString::number(v.B_flag1)},
        {&Bak, "B_flag2", QString::number(v.B_flag2)},
        {&Bak, "B_print0", QString::number(v.B_print0)},
        {&Bak, "B_intervaldays", v.B_intervaldays},
        {&Bak, "B_cfgdate", v.B_cfgdate.toString(CfgDateTimeFormat)},
        {&Bak, "B_path", v.B_path},
        {&Bak, "B_retentiondays", v.B_retentiondays},
        {&Bak, "B_nextdate1", next},
        {&Email, "E_flag", QString::number(v.E_flag)},
        {&Email, "E_host", v.E_host},
        {&Email, "E_port", v.E_port},
        {&Email, "E_username", v.E_username},
        {&Email, "E_rcvname", v.E_rcvname},
        {&Ftp, "F_flag", QString::number(v.F_flag)},
        {&Ftp, "F_host", v.F_host},
        {&Ftp, "F_port", v.F_port},
        {&Ftp, "F_username", v.F_username},
        {&Ftp, "F_folder", v.F_folder},
    };
    os::IniFile ini(configFile());
    for (const Pair& p : pairs)
        if (!ini.writeString(*p.section, QLatin1String(p.key), p.value))
            return QStringLiteral("设置失败！详细信息：") + ini.errorString();
    for (const auto& [key, secret] :
         {std::pair{MailPasswordKey, v.E_password}, std::pair{FtpPasswordKey, v.F_password}}) {
        const QString failed = BackupSecretStore().write(key, secret);
        if (!failed.isEmpty())
            return QStringLiteral("设置失败！详细信息：") + failed;
    }
    return {};
}
