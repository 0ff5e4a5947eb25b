/*
 * Checks which column rows a grid gets, how they become grid columns and label captions, and what
 * saving or restoring them writes. Default rows sit in xt_gridcfg in the grid file; an operator's
 * own rows sit in aa_stafflvcfg in the data file, kept apart by staff and grid, and replace the
 * defaults once there are some. The current operator is a global that the fixture sets and puts
 * back. The dialog works through background workers, so its tests wait for them before they look
 * at the tables.
 */
#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "grid/NumberSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/MemTable.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/TextDelegate.h"
#include "shell/Clt_GridCfg.h"
#include "shell/GridConfigColumns.h"
#include "shell/GridConfigStore.h"
#include "shell/LabelCaptions.h"
#include "support/MessageRecorder.h"
#include "support/QtPrinters.h"
#include "support/TempAppFolder.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

const QString Grid = QStringLiteral("测试表格");

// gridcfgid, field, caption, width, position, shown, editor kind, display format, footer
struct DefaultRow {
    int id;
    const char* field;
    const char* caption;
    int width;
    int position;
    int shown;
    int editor;
    const char* format;
    int footer;
};

// The odd rows serve later checks: m_remark is hidden, and nosuchfield names no field of the notes
// table, has no width and carries an editor kind that the grid does not know.
const DefaultRow Defaults[] = {
    {1, "billcode", "单据编号", 120, 1, 1, 0, "", 0}, {2, "kh_name", "客户名称", 150, 2, 1, 0, "", 0},
    {3, "amt", "金额", 90, 3, 1, 4, "#.####", 1},     {4, "m_remark", "备注", 100, 4, 0, 0, "", 0},
    {5, "nosuchfield", "未知列", 0, 5, 1, 42, "", 0},
};

// Writes the five rows for one grid, with the same caption, width, position and shown flag in the
// d_ and the m_ columns. Any grid but the main one gets ids raised by 100, so 1 to 5 become 101 to
// 105; a third grid would repeat the ids of the second.
void insertDefaults(const QString& gridFile, const QString& gridName) {
    db::Connection c(gridFile);
    for (const DefaultRow& r : Defaults)
        c.execute(
            QStringLiteral("insert into xt_gridcfg (gridcfgid, gridname, s_truecolname, d_colcaption, "
                           "m_colcaption, m_colwidth, m_colno, m_showflag, d_colwidth, d_colno, d_showflag, "
                           "d_colproperties, d_readonly, d_decimalplaces, d_coldisplayformat, d_groupfooter, "
                           "d_groupfooterkind, d_groupfooterposition, d_footer, d_totalfooterkind, "
                           "d_totalfooterposition, d_popupcontrolflag) "
                           "values (?,?,?,?,?,?,?,?,?,?,?,?,0,2,?,0,5,0,?,5,0,0)"),
            {r.id + (gridName == Grid ? 0 : 100), gridName, r.field, QString::fromUtf8(r.caption),
             QString::fromUtf8(r.caption), r.width, r.position, r.shown, r.width, r.position, r.shown,
             r.editor, r.format, r.footer});
}

QString systemCaption(const QString& field) {
    for (const DefaultRow& r : Defaults)
        if (field == QLatin1String(r.field))
            return QString::fromUtf8(r.caption);
    // A field outside the defaults, such as "old" in the save tests, serves as its own caption.
    return field;
}

// An operator's own row of a grid in aa_stafflvcfg; it keeps the system caption of the field.
void insertOwnRow(const QString& dataFile, int staff, const QString& gridName, const QString& field,
                  const QString& caption, int width, int position, int shown) {
    db::Connection c(dataFile);
    // The system caption goes to d_colcaption and the operator's to m_colcaption. The label tests
    // need both: a label is found by the first and renamed to the second.
    c.execute(QStringLiteral("insert into aa_stafflvcfg (staffid, gridname, s_truecolname, d_colcaption, "
                             "m_colcaption, m_colwidth, m_colno, m_showflag, d_colproperties, d_readonly, "
                             "d_decimalplaces, d_coldisplayformat, d_footer, d_totalfooterkind) "
                             "values (?,?,?,?,?,?,?,?,0,0,0,'',0,0)"),
              {staff, gridName, field, systemCaption(field), caption, width, position, shown});
}

// Reads by row number from a const table and returns the values as text in row order, so numbers
// are compared as strings such as "0" or "200".
QStringList columnOf(const db::MemTable& t, const char* field) {
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << t.value(r, t.fieldIndex(QLatin1String(field))).toString();
    return out;
}

int ownRowCount(const QString& dataFile, int staff, const QString& gridName) {
    // Counts over a connection of its own, apart from the pool that the code under test uses.
    db::Connection c(dataFile);
    return c
        .scalar(QStringLiteral("select count(*) from aa_stafflvcfg where staffid=? and gridname=?"),
                {staff, gridName})
        .toInt();
}

class GridConfigTest : public ::testing::Test {
protected:
    // The pool is built from the folder, so the folder has to come first; it is then also
    // destroyed after the pool.
    kvxtest::TempAppFolder folder;
    kvxtest::TestPool pool{folder};
    // Read when the fixture is constructed, which is before SetUp replaces the global.
    int savedStaff = CurrentStaffId;
    void SetUp() override {
        CurrentStaffId = 7;
        insertDefaults(folder.gridFile(), Grid);
        // A second grid with the same fields: a query that forgot the grid name would return every
        // default row twice.
        insertDefaults(folder.gridFile(), QStringLiteral("别的表格"));
    }
    void TearDown() override {
        // Workers have to finish before the operator is switched back and the temporary folder
        // goes away.
        WaitForWorkers();
        CurrentStaffId = savedStaff;
    }
};

TEST_F(GridConfigTest, anOperatorWithoutRowsGetsTheDefaults) {
    db::MemTable rows;
    EXPECT_EQ(LoadGridConfig(rows, Grid, true), DefaultConfigText);
    EXPECT_EQ(columnOf(rows, "s_truecolname"), (QStringList{"billcode", "kh_name", "amt", "nosuchfield"}));
    // With false the hidden rows are included and come first: m_remark leads although its position
    // is 4.
    EXPECT_EQ(LoadGridConfig(rows, Grid, false), DefaultConfigText);
    EXPECT_EQ(columnOf(rows, "s_truecolname"),
              (QStringList{"m_remark", "billcode", "kh_name", "amt", "nosuchfield"}));
}

TEST_F(GridConfigTest, anOperatorWithRowsGetsOnlyHisShownRowsInTheirOrder) {
    insertOwnRow(folder.dataFile(), 7, Grid, "kh_name", QStringLiteral("客户"), 200, 1, 1);
    insertOwnRow(folder.dataFile(), 7, Grid, "amt", QStringLiteral("总额"), 80, 2, 1);
    insertOwnRow(folder.dataFile(), 7, Grid, "billcode", QStringLiteral("编号"), 80, 3, 0);
    // Another operator's row at position 0 would lead the list if the load did not filter by
    // staff.
    insertOwnRow(folder.dataFile(), 8, Grid, "m_remark", QStringLiteral("别人的"), 80, 0, 1);
    db::MemTable rows;
    EXPECT_EQ(LoadGridConfig(rows, Grid, true), CustomConfigText);
    EXPECT_EQ(columnOf(rows, "m_colcaption"), (QStringList{QStringLiteral("客户"), QStringLiteral("总额")}));
    // The configuration offers, hidden and first, the default columns his rows lack.
    LoadGridConfig(rows, Grid, false);
    // The two default columns his rows lack come first in default order, then his own hidden row,
    // then his shown rows by position. nosuchfield is shown in the defaults but is offered here
    // with flag 0.
    EXPECT_EQ(columnOf(rows, "s_truecolname"),
              (QStringList{"m_remark", "nosuchfield", "billcode", "kh_name", "amt"}));
    EXPECT_EQ(columnOf(rows, "m_showflag"), (QStringList{"0", "0", "0", "1", "1"}));
}

TEST_F(GridConfigTest, aGridConfigurationThatCannotBeReadIsLoggedAndSaid) {
    kvxtest::MessageRecorder messages;
    // The pool is switched off while the table is renamed and on again for the load, so the load
    // meets a grid file that lacks its configuration table.
    pool.manager().setActive(false);
    db::Connection(folder.gridFile()).exec("alter table xt_gridcfg rename to xt_gridcfg_gone");
    pool.manager().setActive(true);
    db::MemTable rows;
    // The returned text is the same as for a good default load; the failure shows only in the
    // table, which stays inactive.
    EXPECT_EQ(LoadGridConfig(rows, Grid, true), DefaultConfigText);
    EXPECT_FALSE(rows.isActive());
    // One round of events runs before the messages are counted, so that one posted to the event
    // loop is included.
    QApplication::processEvents();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(
        QStringLiteral("表格“测试表格”的列配置无法读取，表格文件可能已损坏：")))
        << messages.texts()[0].toStdString();
    EXPECT_TRUE(messages.texts()[0].contains(QDir::toNativeSeparators(folder.gridFile())));
    EXPECT_EQ(QDir(folder.file("ErrorLog")).entryList(QDir::Files).size(), 1);
}

// Returns the table it was given, so that it can be filled inside the call that hands it to a
// view.
db::MemTable& notesTable(db::MemTable& notes) {
    notes.open({{"billcode", db::FieldType::Text},
                {"kh_name", db::FieldType::Text},
                {"amt", db::FieldType::Number}});
    for (auto [code, amount] : {std::pair{"SH-1", 1234.5}, std::pair{"SH-2", 10.0}}) {
        notes.append();
        notes.setValue("billcode", code);
        notes.setValue("kh_name", QStringLiteral("客户") + code);
        notes.setValue("amt", amount);
        notes.post();
    }
    return notes;
}

// The notes grid as a list builds it: the operator's shown columns over the rows.
void buildNotesGrid(ui::GridView& view, db::MemTable& notes) {
    db::MemTable rows;
    LoadGridConfig(rows, Grid, true);
    // The view gets the address of the caller's table, so that table has to outlive it. The tests
    // declare the notes before the view, and locals are destroyed in reverse order.
    view.setTable(&notesTable(notes));
    view.setColumnConfig(GridColumnsFromConfig(rows));
}

TEST_F(GridConfigTest, aGridBuiltFromTheDefaultsShowsTheirColumnsWithSafeDefaultsForBadRows) {
    gridtest::NumberSettings restore;
    comma_amt = 1;
    // These two globals decide how the amount looks: 1234.5 is shown as 1,234.50, although the
    // default row of amt carries the format "#.####".
    point_amt = 2;
    db::MemTable notes;
    ui::GridView view;
    buildNotesGrid(view, notes);
    // Four of the five default rows, as m_remark is hidden.
    ASSERT_EQ(view.model()->columnCount(), 4);
    EXPECT_EQ(view.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("单据编号"));
    EXPECT_EQ(view.columnWidth(1), 150);
    EXPECT_EQ(view.model()->index(0, 2).data().toString(), QStringLiteral("1,234.50"));
    // The sum of both notes, 1234.5 and 10, formatted like the cells.
    EXPECT_EQ(view.gridModel()->footerText(2), QStringLiteral("1,244.50"));
    EXPECT_EQ(view.gridModel()->footerText(0), QStringLiteral("合计"));
    EXPECT_EQ(view.shownColumn(2).decimals, 2);
    // the unknown field, the zero width and the unknown editor kind
    EXPECT_EQ(view.model()->index(0, 3).data().toString(), QString());
    EXPECT_EQ(view.columnWidth(3), ui::DefaultColumnWidth);
    EXPECT_NE(qobject_cast<ui::TextDelegate*>(view.itemDelegateForColumn(3)), nullptr);
}

TEST_F(GridConfigTest, aGridBuiltFromAnOperatorsRowsShowsHisCaptionsWidthsAndOrder) {
    insertOwnRow(folder.dataFile(), 7, Grid, "kh_name", QStringLiteral("客户"), 200, 1, 1);
    insertOwnRow(folder.dataFile(), 7, Grid, "billcode", QStringLiteral("编号"), 60, 2, 1);
    insertOwnRow(folder.dataFile(), 7, Grid, "amt", QStringLiteral("总额"), 80, 3, 0);
    db::MemTable notes;
    ui::GridView view;
    buildNotesGrid(view, notes);
    // His hidden amt row is left out, and the default columns his rows lack are not added to the
    // grid itself.
    ASSERT_EQ(view.model()->columnCount(), 2);
    EXPECT_EQ(view.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("客户"));
    EXPECT_EQ(view.columnWidth(0), 200);
    EXPECT_EQ(view.model()->index(1, 1).data().toString(), QStringLiteral("SH-2"));
    // The total caption stays in the first shown column, which is now kh_name and no longer
    // billcode.
    EXPECT_EQ(view.gridModel()->footerText(0), QStringLiteral("合计"));
}

TEST_F(GridConfigTest, aSaveReplacesOnlyTheOperatorsRowsOfThatGrid) {
    insertOwnRow(folder.dataFile(), 7, Grid, "old", QStringLiteral("旧"), 80, 1, 1);
    insertOwnRow(folder.dataFile(), 8, Grid, "kh_name", QStringLiteral("别人"), 80, 1, 1);
    insertOwnRow(folder.dataFile(), 7, QStringLiteral("别的表格"), "kh_name", QStringLiteral("别的"), 80, 1,
                 1);
    db::MemTable rows;
    // Loaded with the hidden rows, so the save writes all five; the reload below shows four
    // because m_remark stays hidden.
    LoadDefaultGridConfig(rows, Grid, false);
    // An empty string means success; a failure returns the message for the user.
    ASSERT_EQ(SaveStaffGridConfig(GridConfigRows::of(rows), Grid), QString());
    EXPECT_EQ(ownRowCount(folder.dataFile(), 7, Grid), 5);
    EXPECT_EQ(ownRowCount(folder.dataFile(), 8, Grid), 1);
    EXPECT_EQ(ownRowCount(folder.dataFile(), 7, QStringLiteral("别的表格")), 1);
    db::MemTable reloaded;
    EXPECT_EQ(LoadGridConfig(reloaded, Grid, true), CustomConfigText);
    EXPECT_EQ(columnOf(reloaded, "s_truecolname"),
              (QStringList{"billcode", "kh_name", "amt", "nosuchfield"}));
    // Index 2 is amt: the save has to carry over its display format as well, not just the columns
    // the operator edits.
    EXPECT_EQ(columnOf(reloaded, "d_coldisplayformat")[2], QStringLiteral("#.####"));
}

TEST_F(GridConfigTest, aRowWithoutANumberFailsTheWholeSaveAndKeepsTheEarlierRows) {
    insertOwnRow(folder.dataFile(), 7, Grid, "old", QStringLiteral("旧"), 80, 1, 1);
    db::MemTable rows;
    LoadDefaultGridConfig(rows, Grid, false);
    GridConfigRows snapshot = GridConfigRows::of(rows);
    // Row 2 is kh_name, as the hidden m_remark comes first. Rows ahead of it may already be
    // written when it fails, so the old row survives only if the whole replacement is undone.
    snapshot.rows[2][rows.fieldIndex("m_colwidth")] = QVariant();
    EXPECT_EQ(SaveStaffGridConfig(snapshot, Grid), QStringLiteral("保存失败！"));
    db::MemTable reloaded;
    EXPECT_EQ(LoadGridConfig(reloaded, Grid, true), CustomConfigText);
    EXPECT_EQ(columnOf(reloaded, "s_truecolname"), QStringList{"old"});
}

TEST_F(GridConfigTest, savingNoRowsFallsBackToTheDefaults) {
    insertOwnRow(folder.dataFile(), 7, Grid, "old", QStringLiteral("旧"), 80, 1, 1);
    db::MemTable rows;
    LoadDefaultGridConfig(rows, Grid, false);
    GridConfigRows snapshot = GridConfigRows::of(rows);
    // Saving an empty set still removes the old row, and an operator without rows gets the
    // defaults again.
    snapshot.rows.clear();
    EXPECT_EQ(SaveStaffGridConfig(snapshot, Grid), QString());
    db::MemTable reloaded;
    EXPECT_EQ(LoadGridConfig(reloaded, Grid, true), DefaultConfigText);
}

// The dialog, shown without its modal loop; each step waits for its workers.
class GridConfigDialogTest : public GridConfigTest {
protected:
    kvxtest::MessageRecorder messages;
    std::unique_ptr<TFrm_Clt_GridCfg> dialog;
    void SetUp() override {
        GridConfigTest::SetUp();
        MainClientWidth = 1200;
        MainClientHeight = 800;
        dialog = std::make_unique<TFrm_Clt_GridCfg>();
        // The name has to be set before show(), because showing the dialog starts the load of that
        // grid's rows.
        dialog->GridName = Grid;
        dialog->show();
        settle();
    }
    void TearDown() override {
        // The dialog may go only when no worker is left that could still report to it, and before
        // the base class puts the operator back.
        settle();
        dialog.reset();
        GridConfigTest::TearDown();
    }
    // First lets the workers end, then handles the events they left for the main thread. EXPECT is
    // used so that the events are still processed after a timeout.
    void settle() {
        EXPECT_TRUE(QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 5000));
        QApplication::processEvents();
    }
    // The columns used by the tests are 1 for the caption, 2 for the width, 3 for the position and
    // 4 for the shown flag. Row numbers follow the dialog's order, hidden rows first.
    void setCell(int row, int column, const QVariant& value) {
        QAbstractItemModel* model = dialog->cxGDBTV_M->model();
        ASSERT_TRUE(model->setData(model->index(row, column), value));
    }
    QString cell(int row, int column) const {
        return dialog->cxGDBTV_M->model()->index(row, column).data().toString();
    }
};

TEST_F(GridConfigDialogTest, showsAllDefaultRowsHiddenFirst) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("表格列配置(当前：默认配置)"));
    EXPECT_EQ(dialog->ConfigSource, DefaultConfigText);
    ASSERT_EQ(dialog->cxGDBTV_M->model()->rowCount(), 5);
    EXPECT_EQ(cell(0, 0), QStringLiteral("备注"));
    EXPECT_EQ(dialog->cxGDBTV_M->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("显示列"));
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_GE(dialog->width(), 835);
    EXPECT_EQ(dialog->cxGDBTV_M->currentIndex().row(), 0);
}

TEST_F(GridConfigDialogTest, savesTheChangesAsTheOperatorsRowsAndShowsThem) {
    setCell(2, 1, QStringLiteral("客户")); // kh_name
    setCell(2, 2, 200);
    // The rows keep their places while cells are edited, so the numbers of the loaded order hold
    // until the save reloads the list.
    setCell(1, 4, 0); // hide billcode
    setCell(0, 4, 1); // show m_remark
    // Position 9 puts m_remark behind nosuchfield at 5, so the shown order becomes kh_name 2, amt
    // 3, nosuchfield 5, m_remark 9.
    setCell(0, 3, 9);
    dialog->BitBtn1->click();
    settle();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("保存成功！")});
    EXPECT_TRUE(dialog->Changed);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("表格列配置(当前：自定义配置)"));

    db::MemTable rows;
    EXPECT_EQ(LoadGridConfig(rows, Grid, true), CustomConfigText);
    EXPECT_EQ(columnOf(rows, "s_truecolname"), (QStringList{"kh_name", "amt", "nosuchfield", "m_remark"}));
    EXPECT_EQ(columnOf(rows, "m_colcaption")[0], QStringLiteral("客户"));
    EXPECT_EQ(columnOf(rows, "m_colwidth")[0], QStringLiteral("200"));
    // the dialog shows the operator's rows again, hidden first
    EXPECT_EQ(cell(0, 0), QStringLiteral("单据编号"));
}

TEST_F(GridConfigDialogTest, restoringDeletesOnlyThisOperatorsRowsOfThisGrid) {
    // Written after SetUp has loaded the dialog, which therefore still shows the defaults;
    // restoring works on the stored rows and not on the displayed ones.
    insertOwnRow(folder.dataFile(), 7, Grid, "kh_name", QStringLiteral("客户"), 80, 1, 1);
    insertOwnRow(folder.dataFile(), 8, Grid, "kh_name", QStringLiteral("别人"), 80, 1, 1);
    insertOwnRow(folder.dataFile(), 7, QStringLiteral("别的表格"), "kh_name", QStringLiteral("别的"), 80, 1,
                 1);
    dialog->SpeedButton7->click();
    // Changed is already set when the click returns, whereas the tables are looked at only after
    // the workers are done.
    EXPECT_TRUE(dialog->Changed);
    settle();
    // The question is the only message; a successful restore is not announced.
    ASSERT_EQ(messages.requests().size(), 1);
    EXPECT_EQ(messages.requests()[0].text, QStringLiteral("是否确定恢复默认列配置？"));
    EXPECT_EQ(ownRowCount(folder.dataFile(), 7, Grid), 0);
    EXPECT_EQ(ownRowCount(folder.dataFile(), 8, Grid), 1);
    EXPECT_EQ(ownRowCount(folder.dataFile(), 7, QStringLiteral("别的表格")), 1);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("表格列配置(当前：默认配置)"));
    EXPECT_EQ(dialog->cxGDBTV_M->model()->rowCount(), 5);
}

TEST_F(GridConfigDialogTest, aRefusedRestoreChangesNothing) {
    insertOwnRow(folder.dataFile(), 7, Grid, "kh_name", QStringLiteral("客户"), 80, 1, 1);
    // The answer has to be queued before the click, as the question is asked while the click is
    // handled. With none queued, the recorder's answer lets the restore go ahead, as in the test
    // above.
    messages.queueAnswer(ui::MessageAnswer::No);
    dialog->SpeedButton7->click();
    settle();
    EXPECT_FALSE(dialog->Changed);
    EXPECT_EQ(ownRowCount(folder.dataFile(), 7, Grid), 1);
}

// A layout of the detail statistics the operator kept from a release that knew neither the tax nor the
// weight and area columns: his configuration offers them, hidden, and a save keeps what he sees.
TEST_F(GridConfigTest, aKeptLayoutIsOfferedTheColumnsALaterReleaseBrought) {
    const QString stats = QStringLiteral("单据统计明细");
    const QStringList later = {"t_weight", "t_marea", "disc", "newprice", "taxrate", "taxamt"};
    db::MemTable defaults;
    LoadDefaultGridConfig(defaults, stats, false);
    ASSERT_TRUE(defaults.isActive());
    GridConfigRows kept = GridConfigRows::of(defaults);
    int field = -1;
    for (int f = 0; f < kept.fields.size(); ++f)
        if (kept.fields[f].name == QLatin1String("s_truecolname"))
            field = f;
    ASSERT_GE(field, 0);
    for (const QString& f : later)
        ASSERT_TRUE(columnOf(defaults, "s_truecolname").contains(f)) << f.toStdString();
    // Taking the later columns out of a copy of the defaults gives the layout as it was kept
    // before they existed.
    kept.rows.removeIf([&](const QVariantList& row) { return later.contains(row[field].toString()); });
    {
        // The block closes this connection before the configuration is read back through the pool.
        db::Connection c(folder.dataFile());
        InsertStaffGridConfigRows(c, kept, 7, stats);
    }
    db::MemTable shown;
    ASSERT_EQ(LoadGridConfig(shown, stats, true), CustomConfigText);
    // What the operator sees before the dialog is opened; the same list has to come back after the
    // save.
    const QStringList seen = columnOf(shown, "s_truecolname");

    kvxtest::MessageRecorder messages;
    MainClientWidth = 1200;
    MainClientHeight = 800;
    TFrm_Clt_GridCfg dialog;
    dialog.GridName = stats;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 5000));
    QApplication::processEvents();
    EXPECT_EQ(dialog.ConfigSource, CustomConfigText);
    const QStringList offered = columnOf(dialog.FDM_Master1, "s_truecolname");
    const QStringList offeredShown = columnOf(dialog.FDM_Master1, "m_showflag");
    for (const QString& f : later) {
        const int at = offered.indexOf(f);
        // indexOf() gives -1 for a missing column, so this check also guards the index used on the
        // next line.
        ASSERT_GE(at, 0) << f.toStdString();
        EXPECT_EQ(offeredShown[at], "0") << f.toStdString();
    }
    dialog.BitBtn1Click();
    ASSERT_TRUE(QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 5000));
    // The save stores the offered columns too, so his rows grow by the six later ones. They are
    // stored hidden, which is why the shown list below is unchanged.
    EXPECT_EQ(ownRowCount(folder.dataFile(), 7, stats), int(kept.rows.size() + later.size()));
    LoadGridConfig(shown, stats, true);
    EXPECT_EQ(columnOf(shown, "s_truecolname"), seen);
}

TEST_F(GridConfigDialogTest, closingWithoutSavingWritesNothing) {
    setCell(2, 1, QStringLiteral("改了"));
    dialog->BitBtn3->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->Changed);
    // The edited caption lived only in the dialog's table, so closing leaves the operator without
    // rows of his own.
    EXPECT_EQ(ownRowCount(folder.dataFile(), 7, Grid), 0);
}

// Runs without the fixture and so without its pool and folder: the refusal has to come from the
// rights alone, before a configuration is read.
TEST(ShowGridConfigDialog, withoutTheRightSaysSoAndShowsNoDialog) {
    const QString role = std::exchange(CurrentRoleText, QStringLiteral("其他权限"));
    // Holds the neighbouring codes but not 0101903, the one the next test grants. Both globals are
    // put back at the end, which EXPECT allows because it does not leave the test early.
    const QString rights = std::exchange(CurrentRightCodes, QStringLiteral("0101902-0101904"));
    kvxtest::MessageRecorder messages;
    EXPECT_FALSE(ShowGridConfigDialog(Grid));
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在"
                                         "员工目录->员工资料->表格列配置中添加【新增】权限！")});
    CurrentRoleText = role;
    CurrentRightCodes = rights;
}

TEST_F(GridConfigTest, ShowGridConfigDialogWithTheRightReturnsFalseWhenClosedWithoutAChange) {
    const QString rights = std::exchange(CurrentRightCodes, QStringLiteral("0101903"));
    // Queued before the call, so it runs inside the dialog's modal loop, which would otherwise
    // block the test. It waits for the load and then closes the dialog by its button.
    QTimer::singleShot(0, [] {
        QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 5000);
        if (auto* dialog = qobject_cast<TFrm_Clt_GridCfg*>(QApplication::activeModalWidget()))
            dialog->BitBtn3->click();
    });
    EXPECT_FALSE(ShowGridConfigDialog(Grid));
    CurrentRightCodes = rights;
}

} // namespace

namespace {

TEST_F(GridConfigTest, labelRowsAreTheOperatorsShownRowsOrAllDefaultRows) {
    db::MemTable rows;
    LoadLabelConfig(rows, Grid);
    // Without own rows all five defaults are returned, the hidden m_remark included, so its label
    // keeps its caption.
    EXPECT_EQ(rows.rowCount(), 5);
    EXPECT_EQ(MapLabelCaption(rows, QStringLiteral("备注：")), QStringLiteral("备注："));
    insertOwnRow(folder.dataFile(), 7, Grid, "kh_name", QStringLiteral("购货单位"), 80, 1, 1);
    insertOwnRow(folder.dataFile(), 7, Grid, "m_remark", QStringLiteral("说明"), 80, 2, 0);
    LoadLabelConfig(rows, Grid);
    EXPECT_EQ(MapLabelCaption(rows, QStringLiteral("客户名称：")), QStringLiteral("购货单位："));
    // Once the operator has rows, a field he hides maps to an empty caption.
    EXPECT_EQ(MapLabelCaption(rows, QStringLiteral("备注：")), QString());
    // The match includes the full-width colon: with an ASCII colon the same caption is not found,
    // although kh_name is shown.
    EXPECT_EQ(MapLabelCaption(rows, QStringLiteral("客户名称:")), QString());
}

// A label class of its own, which the relabelling leaves alone.
class MarkedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

TEST_F(GridConfigTest, relabelsThePlainShownLabelsAndSizesTheirFonts) {
    insertOwnRow(folder.dataFile(), 7, Grid, "kh_name", QStringLiteral("客户"), 80, 1, 1);
    insertOwnRow(folder.dataFile(), 7, Grid, "billcode", QStringLiteral("送货单编号"), 80, 2, 1);
    insertOwnRow(folder.dataFile(), 7, Grid, "amt", QStringLiteral("本次送货总额"), 80, 3, 1);
    db::MemTable rows;
    LoadLabelConfig(rows, Grid);
    QWidget window;
    auto* customer = new QLabel(QStringLiteral("客户名称："), &window);
    // A nested container, so that the relabelling has to reach labels below the window's direct
    // children.
    auto* box = new QWidget(&window);
    auto* code = new QLabel(QStringLiteral("单据编号："), box);
    auto* amount = new QLabel(QStringLiteral("金额："), box);
    auto* unknown = new QLabel(QStringLiteral("备注："), &window);
    auto* title = new QLabel(QStringLiteral("客户名称："), &window);
    // This name and LB_Fixed2 exempt a label: both carry a caption that would otherwise be mapped
    // to 客户.
    title->setObjectName(QStringLiteral("LB_BillTitle"));
    auto* fixed = new QLabel(QStringLiteral("客户名称："), &window);
    fixed->setObjectName(QStringLiteral("LB_Fixed2"));
    // Q_OBJECT gives this class a meta-object of its own; without it the label would report itself
    // as a plain QLabel.
    auto* marked = new MarkedLabel(QStringLiteral("客户名称："), &window);
    auto* hidden = new QLabel(QStringLiteral("客户名称："), &window);
    // The window is never shown, so isVisible() is false for all of its labels. What sets this one
    // apart is the explicit hide().
    hidden->hide();
    ApplyLabelCaptions(&window, rows);
    EXPECT_EQ(customer->text(), QStringLiteral("客户："));
    // The font shrinks as the caption grows: two characters before the colon keep 9 points, five
    // get 7 and six get 6.
    EXPECT_EQ(customer->font().pointSize(), 9);
    EXPECT_EQ(code->text(), QStringLiteral("送货单编号："));
    EXPECT_EQ(code->font().pointSize(), 7);
    EXPECT_EQ(amount->text(), QStringLiteral("本次送货总额："));
    EXPECT_EQ(amount->font().pointSize(), 6);
    // The operator has no row for m_remark, so its label is emptied and does not keep the default
    // caption.
    EXPECT_EQ(unknown->text(), QString());
    EXPECT_EQ(title->text(), QStringLiteral("客户名称："));
    EXPECT_EQ(fixed->text(), QStringLiteral("客户名称："));
    EXPECT_EQ(marked->text(), QStringLiteral("客户名称："));
    EXPECT_EQ(hidden->text(), QStringLiteral("客户名称："));
}

} // namespace

#include "GridConfigTest.moc"
