/*
 * Checks the default grid configurations that ship in the grid file. One test opens the
 * configuration dialog for every grid named there, saves it and counts the rows stored for the
 * staff member in the data file, once with the file as shipped and once with decimal places
 * removed and filled in again. The others check how CompleteDefaultGridRows fills missing places
 * and in what order the detail statistics show their columns.
 */
#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/ui/GridView.h"
#include "shell/Clt_GridCfg.h"
#include "shell/GridConfigStore.h"
#include "support/MessageRecorder.h"
#include "support/TempAppFolder.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList shippedGridNames(const QString& gridFile) {
    db::Connection c(gridFile);
    db::Statement st =
        c.prepare(QStringLiteral("select distinct gridname from xt_gridcfg order by gridname"));
    QStringList names;
    while (st.step())
        names << st.text(0);
    return names;
}

// Gives the query's single value as an int, so it serves for reading one column as well as for
// counts.
int rowCount(const QString& file, const QString& sql, const QVariantList& values) {
    return db::Connection(file).scalar(sql, values).toInt();
}

struct FolderCase {
    const char* name;
    bool laidOutEarlier; // the default rows as earlier releases shipped them, completed at start
};

class ShippedGridConfigTest : public ::testing::TestWithParam<FolderCase> {
protected:
    kvxtest::TempAppFolder folder;
    kvxtest::TestPool pool{folder};
    kvxtest::MessageRecorder messages;
    // Initialized when the fixture is built, so it holds the id from before SetUp changes it.
    int savedStaff = CurrentStaffId;
    void SetUp() override {
        CurrentStaffId = 1;
        MainClientWidth = 1200;
        MainClientHeight = 800;
    }
    // Waits first, so that no worker still running sees the staff id change.
    void TearDown() override {
        WaitForWorkers();
        CurrentStaffId = savedStaff;
    }
    static void settle() {
        EXPECT_TRUE(QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 5000));
        QApplication::processEvents();
    }
};

TEST_P(ShippedGridConfigTest, everyShippedGridSavesItsConfiguration) {
    // Blanks the decimal places of the rows from id 21000 on, then has them completed before any
    // dialog reads them.
    if (GetParam().laidOutEarlier) {
        db::Connection(folder.gridFile())
            .exec(QStringLiteral("update xt_gridcfg set d_decimalplaces=null where gridcfgid>=21000"));
        CompleteDefaultGridRows();
    }
    const QStringList grids = shippedGridNames(folder.gridFile());
    // With no names the loop below would check nothing and still pass.
    ASSERT_GE(grids.size(), 10);
    for (const QString& grid : grids) {
        SCOPED_TRACE(grid.toStdString());
        // The recorder is shared by the whole loop; without clearing it, the second grid would
        // find two success messages.
        messages.clear();
        TFrm_Clt_GridCfg dialog;
        dialog.GridName = grid;
        dialog.show();
        settle();
        // Taken before saving, as the number of rows the save has to store.
        const int shown = dialog.cxGDBTV_M->model()->rowCount();
        EXPECT_GT(shown, 0);
        dialog.BitBtn1->click();
        settle();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("保存成功！")});
        // Defaults are read from the grid file, but a saved configuration goes to the data file
        // under staff id 1, the id set in SetUp.
        EXPECT_EQ(
            rowCount(folder.dataFile(),
                     QStringLiteral("select count(*) from aa_stafflvcfg where staffid=1 and gridname=?"),
                     {grid}),
            shown);
        // After the save the dialog must name the custom configuration as its source, no longer
        // the default.
        EXPECT_EQ(dialog.ConfigSource, CustomConfigText);
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, ShippedGridConfigTest,
                         ::testing::Values(FolderCase{"fresh", false}, FolderCase{"laid_out_earlier", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompleteDefaultGridRows, givesMissingPlacesThoseOfTheDisplayFormatAndLeavesGivenOnes) {
    kvxtest::TempAppFolder folder;
    kvxtest::TestPool pool{folder};
    // The connection is a temporary that is gone at the end of this statement, before
    // CompleteDefaultGridRows runs. The 7 stands for a value already given, which must survive.
    db::Connection(folder.gridFile())
        .exec(QStringLiteral("update xt_gridcfg set d_decimalplaces=null where gridname='单据统计明细';"
                             "update xt_gridcfg set d_decimalplaces=7 where gridname='单据查询明细1'"));
    CompleteDefaultGridRows();
    const auto places = [&](const char* grid, const char* field) {
        return rowCount(folder.gridFile(),
                        QStringLiteral("select d_decimalplaces from xt_gridcfg where gridname=? and "
                                       "s_truecolname=?"),
                        {QString::fromUtf8(grid), QString::fromLatin1(field)});
    };
    EXPECT_EQ(places("单据统计明细", "qty"), 2);
    EXPECT_EQ(places("单据统计明细", "price"), 4);
    EXPECT_EQ(places("单据统计明细", "disc"), 3);
    EXPECT_EQ(places("单据统计明细", "billcode"), 0);
    EXPECT_EQ(places("单据查询明细1", "qty"), 7);
    // A null converted to int also reads as 0, so the 0 expected for billcode does not prove that
    // it was filled; this count does.
    EXPECT_EQ(rowCount(folder.gridFile(),
                       QStringLiteral("select count(*) from xt_gridcfg where d_decimalplaces is null"), {}),
              0);
}

// A discounted row multiplies out on the screen: quantity × discounted price = amount.
// The quantities, the prices and the tax the amount is computed from, under every amount mode.
TEST(ShippedGridConfig, theDetailStatisticsShowWhatEachAmountIsComputedFromBeforeIt) {
    kvxtest::TempAppFolder folder;
    kvxtest::TestPool pool{folder};
    db::MemTable rows;
    LoadDefaultGridConfig(rows, QStringLiteral("单据统计明细"), true);
    QStringList fields;
    for (int r = 0; r < rows.rowCount(); ++r)
        fields << rows.value(r, rows.fieldIndex(QStringLiteral("s_truecolname"))).toString();
    const qsizetype qty = fields.indexOf("qty");
    // indexOf gives -1 for a missing field, and the slice below needs a real start.
    ASSERT_GE(qty, 0);
    // Compares eleven neighbouring fields, so a column inserted between qty and amt fails here
    // just as a changed order does.
    EXPECT_EQ(fields.mid(qty, 11),
              QStringList({"qty", "t_weight", "t_marea", "d_t_fuserdef1", "d_t_fuserdef2", "price", "disc",
                           "newprice", "taxrate", "taxamt", "amt"}));
}

} // namespace
