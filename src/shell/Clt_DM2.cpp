#include "shell/Clt_DM2.h"

#include "core/AppGlobals.h"
#include "core/FileRoutines.h"
#include "platform/os/IniFile.h"

#include <QDateTime>
#include <QFile>

namespace {

const QString ConfigFile = QStringLiteral("config.ini");
const QString DefaultDatabasePassword = QStringLiteral("KVX@TP91");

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

const TextKey TextKeys[] = {
    {"Bak_Cfg", "B_cfgdate", &TClt_DM1::B_cfgdate},     {"Bak_Cfg", "B_path", &TClt_DM1::B_path},
    {"Bak_Cfg", "B_nextdate1", &TClt_DM1::B_nextdate1}, {"Email_Cfg", "E_host", &TClt_DM1::E_host},
    {"Email_Cfg", "E_username", &TClt_DM1::E_username}, {"Email_Cfg", "E_rcvname", &TClt_DM1::E_rcvname},
    {"Ftp_Cfg", "F_host", &TClt_DM1::F_host},           {"Ftp_Cfg", "F_username", &TClt_DM1::F_username},
    {"Ftp_Cfg", "F_folder", &TClt_DM1::F_folder},
};

QDateTime readDateTime(const QString& text) {
    return QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

QString DatabasePassword() {
    return os::IniFile(AppPath(ConfigFile))
        .readString(QStringLiteral("Database"), QStringLiteral("Password"), DefaultDatabasePassword);
}

QStringList PoolDefinitionParams(const QString& databaseFile) {
    return {QStringLiteral("DriverID=MSAcc"),
            QStringLiteral("CharacterSet=utf8"),
            QStringLiteral("Database=") + databaseFile,
            QStringLiteral("Password=") + DatabasePassword(),
            QStringLiteral("POOL_CleanupTimeout=36000"),
            QStringLiteral("POOL_ExpireTimeout=600000"),
            QStringLiteral("POOL_MaximumItems=1000"),
            QStringLiteral("Pooled=True"),
            QStringLiteral("OSAuthent=Yes")};
}

TClt_DM1::TClt_DM1() {
    UpdateCancelled = true;
    UpgraderPath = AppPath(QStringLiteral("KvxUpgrader.exe"));
    RemoveLeftovers();
    UpdateBuildNumber = 27;
    const QString base = WebSiteAddress + QStringLiteral("/down/upload/soft/x86/") + VersionText();
    UpdateDownloadUrl = base + QStringLiteral("/c/cltupdate.exe");
    UpdateInfoUrl = base + QStringLiteral("/c/clt.ini");
    BuildConnectionPool();
    ConnectionPool = &FDMG_ConPool;
    LoadBackupSettings();
}

TClt_DM1::~TClt_DM1() {
    if (ConnectionPool == &FDMG_ConPool)
        ConnectionPool = nullptr;
    FDMG_ConPool.setActive(false);
}

void TClt_DM1::RemoveLeftovers() {
    if (QFile::exists(UpgraderPath))
        QFile::remove(UpgraderPath);
    ClearDirectory(AppPath(QStringLiteral("T_Zip")));
}

void TClt_DM1::BuildConnectionPool() {
    FDMG_ConPool.setActive(false);
    FDMG_ConPool.removeAll();
    const std::pair<QString, QString> files[] = {{DataPoolName, DataFileName()},
                                                 {GridCfgPoolName, GridCfgFileName()},
                                                 {UpdateCfgPoolName, UpdateCfgFileName()}};
    for (const auto& [name, file] : files)
        FDMG_ConPool.addDefinition({name, QStringLiteral("MSAcc"), PoolDefinitionParams(AppPath(file))});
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
    B_nextdate1 = today.addDays(B_intervaldays).toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                  BackupTimeOfDay;
    os::IniFile(AppPath(ConfigFile))
        .writeString(QStringLiteral("Bak_Cfg"), QStringLiteral("B_nextdate1"), B_nextdate1);
}
