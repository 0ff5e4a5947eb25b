#pragma once

// The pool of a benchmark's program folder.

#include "appfolder/AppFolder.h"
#include "core/AppGlobals.h"
#include "platform/db/ConnectionManager.h"
#include "shell/Clt_DM2.h"

#include <cstdio>

// Makes the pool of the program folder's data file the process-wide one, with pages of pageSize rows.
inline void openBenchPool(db::ConnectionManager& pool, const QString& appDir, int pageSize) {
    AppRoot = appDir;
    DataPoolName = QStringLiteral("{BENCH}_Pool_Clt_DBName_") + VersionText();
    pool.addDefinition(
        {DataPoolName, QStringLiteral("MSAcc"), PoolDefinitionParams(AppPath(DataFileName()))});
    pool.setActive(true);
    ConnectionPool = &pool;
    ListPageSize = pageSize;
}

// Lays out a fresh program folder in appDir and opens its pool as openBenchPool does.
inline void openBenchFolder(db::ConnectionManager& pool, const QString& appDir, int pageSize) {
    const QString error = appfolder::layoutAppFolder(QStringLiteral(KVX_SOURCE_DIR), appDir);
    if (!error.isEmpty())
        std::fprintf(stderr, "cannot lay out the program folder: %s\n", qPrintable(error));
    openBenchPool(pool, appDir, pageSize);
}

// Adds the pool of the folder's column configurations (the windows build their grids from it) and lets the
// benchmark's operator open every window.
inline void addBenchGridPool(db::ConnectionManager& pool) {
    GridCfgPoolName = QStringLiteral("{BENCH}_Pool_Clt_GridCfg_") + VersionText();
    pool.addDefinition(
        {GridCfgPoolName, QStringLiteral("MSAcc"), PoolDefinitionParams(AppPath(GridCfgFileName()))});
    CurrentRoleText = QStringLiteral("管理员权限");
}
