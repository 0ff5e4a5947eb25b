#include "support/TempAppFolder.h"

#include "appfolder/AppFolder.h"
#include "core/AppGlobals.h"
#include "core/PoolDefinitions.h"
#include "platform/db/ConnectionManager.h"

#include <gtest/gtest.h>

namespace kvxtest {

TempAppFolder::TempAppFolder() : m_path(m_dir.path()), m_oldAppRoot(AppRoot) {
    const QString error = appfolder::layoutAppFolder(QStringLiteral(KVX_SOURCE_DIR), m_path);
    if (!error.isEmpty())
        ADD_FAILURE() << "cannot lay out a program folder: " << error.toStdString();
    AppRoot = m_path;
}

TempAppFolder::~TempAppFolder() {
    AppRoot = m_oldAppRoot;
}

QString TempAppFolder::file(const QString& relative) const {
    return m_path + QLatin1Char('/') + relative;
}
QString TempAppFolder::dataFile() const {
    return file(DataFileName());
}
QString TempAppFolder::gridFile() const {
    return file(GridCfgFileName());
}
QString TempAppFolder::updateFile() const {
    return file(UpdateCfgFileName());
}

TestPool::TestPool(const TempAppFolder& folder)
    : m_manager(std::make_unique<db::ConnectionManager>()), m_old(ConnectionPool) {
    DataPoolName = QStringLiteral("{TEST}_Pool_Clt_DBName_") + VersionText();
    GridCfgPoolName = QStringLiteral("{TEST}_Pool_Clt_GridCfg_") + VersionText();
    UpdateCfgPoolName = QStringLiteral("{TEST}_Pool_Clt_UpdateCfg_") + VersionText();
    AppRoot = folder.path();
    AddPoolDefinitions(*m_manager);
    m_manager->setActive(true);
    ConnectionPool = m_manager.get();
}

TestPool::~TestPool() {
    ConnectionPool = m_old;
}

} // namespace kvxtest
