#pragma once

// A program folder laid out by the generator, with the data module of the run, for the print benchmarks.

#include "appfolder/AppFolder.h"
#include "core/AppGlobals.h"
#include "core/PrintDataContract.h"
#include "shell/Clt_DM2.h"

#include <QTemporaryDir>

#include <memory>

struct PrintBenchFolder {
    QTemporaryDir dir;
    std::unique_ptr<TClt_DM1> dm;

    PrintBenchFolder() {
        appfolder::layoutAppFolder(QStringLiteral(KVX_SOURCE_DIR), dir.path());
        AppRoot = dir.path();
        DataPoolName = QStringLiteral("{BENCH}_Pool_Clt_DBName");
        GridCfgPoolName = QStringLiteral("{BENCH}_Pool_Clt_GridCfg");
        UpdateCfgPoolName = QStringLiteral("{BENCH}_Pool_Clt_UpdateCfg");
        BuildPrintDataContract();
        dm = std::make_unique<TClt_DM1>();
        Clt_DM1 = dm.get();
        CompanyName = QStringLiteral("华南五金");
    }
    ~PrintBenchFolder() { Clt_DM1 = nullptr; }
};
