#include "core/PoolDefinitions.h"

#include "core/AppGlobals.h"
#include "platform/db/ConnectionManager.h"
#include "platform/os/IniFile.h"

#include <utility>

namespace {

const QString DefaultDatabasePassword = QStringLiteral("KVX@TP91");

} // namespace

QString DatabasePassword() {
    return os::IniFile(AppPath(QStringLiteral("config.ini")))
        .readString(QStringLiteral("Database"), QStringLiteral("Password"), DefaultDatabasePassword);
}

QStringList PoolDefinitionParams(const QString& databaseFile, const QString& password) {
    return {QStringLiteral("DriverID=MSAcc"),
            QStringLiteral("CharacterSet=utf8"),
            QStringLiteral("Database=") + databaseFile,
            QStringLiteral("Password=") + password,
            QStringLiteral("POOL_CleanupTimeout=36000"),
            QStringLiteral("POOL_ExpireTimeout=600000"),
            QStringLiteral("POOL_MaximumItems=1000"),
            QStringLiteral("Pooled=True"),
            QStringLiteral("OSAuthent=Yes")};
}

void AddPoolDefinitions(db::ConnectionManager& pool) {
    const QString password = DatabasePassword();
    const std::pair<QString, QString> files[] = {{DataPoolName, DataFileName()},
                                                 {GridCfgPoolName, GridCfgFileName()},
                                                 {UpdateCfgPoolName, UpdateCfgFileName()}};
    for (const auto& [name, file] : files)
        pool.addDefinition({name, QStringLiteral("MSAcc"), PoolDefinitionParams(AppPath(file), password)});
}
