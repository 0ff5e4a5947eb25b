#pragma once

#include <QString>
#include <QStringList>

namespace db {
class ConnectionManager;
}

// The fixed database password of the three files; a setting of config.ini (Database/Password).
QString DatabasePassword();
// The nine parameters of one pooled definition, in their fixed order.
QStringList PoolDefinitionParams(const QString& databaseFile, const QString& password = DatabasePassword());
// Adds the definitions of the three database files of AppRoot under the run's pool names.
void AddPoolDefinitions(db::ConnectionManager& pool);
