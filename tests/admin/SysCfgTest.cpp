/*
 * Drives the settings dialog as a user would, by cell edits and the save button, then compares the
 * window, the recorded messages and the database. Two in-memory tables feed its two grids:
 * settings on the first tab, numbering rules on the second. A test opens the dialog, edits cells
 * by key, and saves if storage is the subject; the helpers wait for the worker threads, so checks
 * must come after them. Values are corrected when they are posted to a table, while formulas and
 * numbers are refused at save, which leaves the window open.
 */
#include "AdminFixture.h"
#include "admin/Clt_SysCfg.h"
#include "core/NoteSettings.h"
#include "core/RecordKeys.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/NumberBox.h"
#include "platform/ui/NumberEntryRule.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Rows are addressed by key and fields by name, so the tests do not depend on the order in which
// the dialog loads or shows them.
class SysCfgTest : public kvxtest::AdminFixture {
protected:
    // The example date is set before the dialog is shown, so that the sample numbers do not change
    // with the day of the run. Loading runs in workers; without the wait a test could look at
    // tables that are not filled yet.
    void open(TFrm_Clt_SysCfg& dialog) {
        dialog.ExampleDate = QDate(2023, 8, 29);
        dialog.show();
        WaitForWorkers();
    }
    // Edits one cell through the grid's model, as an in-place editor does.
    static bool edit(ui::GridView* view, db::MemTable& table, const char* keyField, qint64 key,
                     const char* field, const QVariant& value) {
        // Stays -1 when no row has the key. The result is then false, and the caller's ASSERT_TRUE
        // stops the test instead of letting it go on without its edit.
        int row = -1;
        for (int r = 0; r < table.rowCount(); ++r)
            if (table.value(r, table.fieldIndex(QLatin1String(keyField))).toLongLong() == key)
                row = r;
        // The source model takes the table's own row and field numbers. The view's model counts
        // shown columns instead, which is why the tests that open an editor ask
        // shownColumnOfField.
        QAbstractItemModel* model = view->sourceModel();
        return row >= 0 && model->setData(model->index(row, table.fieldIndex(QLatin1String(field))), value);
    }
    // Returns the first row's text for the key. A missing key gives "<no row>", which cannot be
    // mistaken for a cell that exists and is empty.
    static QString cell(db::MemTable& table, const char* keyField, qint64 key, const char* field) {
        for (int r = 0; r < table.rowCount(); ++r)
            if (table.value(r, table.fieldIndex(QLatin1String(keyField))).toLongLong() == key)
                return table.value(r, table.fieldIndex(QLatin1String(field))).toString();
        return QStringLiteral("<no row>");
    }
    bool editSetting(TFrm_Clt_SysCfg& d, qint64 key, const QVariant& value) {
        return edit(d.cxGrid1DBTableView1, d.FDM_Master1, "accountsetid", key, "cfgvalues", value);
    }
    // Rule tests all work on rule 4, the same id that NextBillCode and the database queries below
    // use.
    bool editRule(TFrm_Clt_SysCfg& d, const char* field, const QVariant& value) {
        return edit(d.cxGrid2DBTableView1, d.FDM_Master2, "billconfigid", 4, field, value);
    }
    QString noteExample(TFrm_Clt_SysCfg& d) { return cell(d.FDM_Master2, "billconfigid", 4, "example"); }
    // Waits after the click because the outcome (SavedFlag, messages, stored rows) is there to
    // read once the workers are done.
    void save(TFrm_Clt_SysCfg& dialog) {
        dialog.BitBtn4->click();
        WaitForWorkers();
    }
    // Counts the log rows with the flag that a save of this dialog writes, so 0 means that no save
    // got as far as storing.
    qint64 settingsLogRows() { return scalar("select count(*) from xt_log where logflag=100").toLongLong(); }
};

TEST_F(SysCfgTest, OpensWithEverySettingAndEveryNumberingRule) {
    TFrm_Clt_SysCfg dialog;
    open(dialog);
    // The expected count comes from the table itself, limited to typeflag 0, so a setting added to
    // the test data does not break this test.
    EXPECT_EQ(dialog.FDM_Master1.rowCount(),
              scalar("select count(*) from xt_accountset where typeflag=0").toInt());
    EXPECT_EQ(dialog.FDM_Master2.rowCount(), 5);
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_FALSE(dialog.AID_Tree->isVisible());
    // Filling the tables must not count as an edit. Otherwise a save straight after opening would
    // find changes and write a log row.
    EXPECT_FALSE(dialog.FDM_Master1.hasChanges());
    EXPECT_FALSE(dialog.FDM_Master2.hasChanges());
    holdForLook();
    dialog.cxPageControl1->setCurrentIndex(1);
    holdForLook();
}

// One value entered into a settings row, and the text the cell must hold right afterwards.
struct SwitchCase {
    const char* name;
    qint64 key; // 3 amtminus is a switch, 1 pagesize and 2 softname are not
    const char* typed;
    const char* posted;
};

class SysCfgSwitch : public SysCfgTest, public ::testing::WithParamInterface<SwitchCase> {};

// Nothing is saved here: the cell is read back from the table at once, so the correction has to
// happen as the value is posted.
TEST_P(SysCfgSwitch, SwitchRowsTakeOnlyZeroOrOne) {
    TFrm_Clt_SysCfg dialog;
    open(dialog);
    ASSERT_TRUE(editSetting(dialog, GetParam().key, QString::fromUtf8(GetParam().typed)));
    EXPECT_EQ(cell(dialog.FDM_Master1, "accountsetid", GetParam().key, "cfgvalues"),
              QString::fromUtf8(GetParam().posted));
}

// On switch row 3 both "2" and the empty text turn into "1", and "0" is kept. Rows 2 and 1 are no
// switches, so a text with a quote and an empty text pass unchanged.
INSTANTIATE_TEST_SUITE_P(Values, SysCfgSwitch,
                         ::testing::Values(SwitchCase{"two_becomes_one", 3, "2", "1"},
                                           SwitchCase{"empty_becomes_one", 3, "", "1"},
                                           SwitchCase{"zero_stays", 3, "0", "0"},
                                           SwitchCase{"other_rows_keep_any_text", 2, "我的'店", "我的'店"},
                                           SwitchCase{"other_rows_keep_empty", 1, "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A numbering rule's kind of date, its separator and whether the date parts are separated too,
// with the complete number expected for 29 August 2023.
struct ExampleCase {
    const char* name;
    const char* codetype;
    const char* separator;
    bool dateseparator;
    const char* example;
};

class SysCfgExample : public SysCfgTest, public ::testing::WithParamInterface<ExampleCase> {};

// The example shown is the number the numbering then really gives on that day.
TEST_P(SysCfgExample, ExampleIsTheNumberTheRuleGives) {
    TFrm_Clt_SysCfg dialog;
    open(dialog);
    const ExampleCase& c = GetParam();
    // Mark and start number are the same in each case, so the expected numbers differ just by the
    // date part and the separators. The example is read after the last edit, when all five fields
    // are in place.
    ASSERT_TRUE(editRule(dialog, "billmark", QStringLiteral("SH")));
    ASSERT_TRUE(editRule(dialog, "startno", QStringLiteral("0001")));
    ASSERT_TRUE(editRule(dialog, "separator", QString::fromUtf8(c.separator)));
    ASSERT_TRUE(editRule(dialog, "dateseparator", c.dateseparator));
    ASSERT_TRUE(editRule(dialog, "codetype", QString::fromUtf8(c.codetype)));
    // Read before the save: the example follows the edits in the grid without a trip to the
    // database.
    EXPECT_EQ(noteExample(dialog), QString::fromUtf8(c.example));
    save(dialog);
    ASSERT_EQ(dialog.SavedFlag, 1) << messages.texts().join(u'|').toStdString();
    auto connection = Clt_DM1->FDMG_ConPool.open(DataPoolName);
    // Asks for the day that open() set as the example date; another day would give a different
    // number for the kinds that contain one. The rule must be saved first, since this reads it
    // through a pooled connection and not from the dialog.
    EXPECT_EQ(NextBillCode(*connection, 4, QDate(2023, 8, 29)), QString::fromUtf8(c.example));
    EXPECT_EQ(scalar("select example from xt_billconfig where billconfigid=4").toString(),
              QString::fromUtf8(c.example));
}

// With "-" and dateseparator on, SH, 2023, 08, 29 and 0001 are all joined by the separator. With
// it off the date closes up to 20230829, but the separator stays around it. An empty separator
// closes up everything, as in SH2023080001. An unknown kind drops the date and leaves SH-0001.
INSTANTIATE_TEST_SUITE_P(
    Rules, SysCfgExample,
    ::testing::Values(ExampleCase{"date_with_separators", "年月日", "-", true, "SH-2023-08-29-0001"},
                      ExampleCase{"date_without_separators", "年月日", "-", false, "SH-20230829-0001"},
                      ExampleCase{"year", "年", "-", true, "SH-2023-0001"},
                      ExampleCase{"month_day_year_with_dots", "月日年", ".", true, "SH.08.29.2023.0001"},
                      ExampleCase{"year_month_without_separator", "年月", "", true, "SH2023080001"},
                      ExampleCase{"unknown_type_is_custom", "年月份", "-", true, "SH-0001"}),
    [](const auto& info) { return std::string(info.param.name); });

// An unknown kind becomes the custom one, and a start number of zero becomes 1 at the same width,
// so "0000" is posted as "0001".
TEST_F(SysCfgTest, UnknownKindsAreNormalisedWhenPosted) {
    TFrm_Clt_SysCfg dialog;
    open(dialog);
    ASSERT_TRUE(editRule(dialog, "codetype", QStringLiteral("年月份")));
    ASSERT_TRUE(editRule(dialog, "startno", QStringLiteral("0000")));
    EXPECT_EQ(cell(dialog.FDM_Master2, "billconfigid", 4, "codetype"), QStringLiteral("自定义"));
    EXPECT_EQ(cell(dialog.FDM_Master2, "billconfigid", 4, "startno"), QStringLiteral("0001"));
    // The width typed is kept: six digits stay six digits. The kind is custom by now, so the
    // example has no date between mark and number.
    ASSERT_TRUE(editRule(dialog, "startno", QStringLiteral("000001")));
    EXPECT_EQ(noteExample(dialog), QStringLiteral("SH000001"));
}

// Typed into the cell's own editor, "0000" is taken as typed, not completed to an entry of the list.
TEST_F(SysCfgTest, AStartNumberTypedInItsCellIsTakenAsTyped) {
    TFrm_Clt_SysCfg dialog;
    open(dialog);
    ui::GridView* view = dialog.cxGrid2DBTableView1;
    // Moves the table's current record. The events are processed next so that the view can follow
    // before its current row is read.
    ASSERT_TRUE(dialog.FDM_Master2.locate("billconfigid", 4));
    QCoreApplication::processEvents();
    const QModelIndex at =
        view->model()->index(view->currentIndex().row(), view->shownColumnOfField("startno"));
    view->setCurrentIndex(at);
    // Opens the real in-place editor. It becomes a child of the viewport, where it is then found
    // by its type.
    view->edit(at);
    auto* box = view->viewport()->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    // Selecting the old text makes the keys replace it instead of adding to it.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), "0000");
    EXPECT_EQ(box->currentText(), QStringLiteral("0000"));
    // commitData is a protected slot of the view, so it is called by name. It hands the editor's
    // text to the model without the need to move the focus.
    QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget*, box));
    EXPECT_EQ(cell(dialog.FDM_Master2, "billconfigid", 4, "startno"), QStringLiteral("0001"));
}

// A formula is bounded where the computation is bounded; other texts are not formulas and keep any length.
TEST_F(SysCfgTest, AFormulaLongerThanTheLimitIsRefusedAndNothingIsStored) {
    // One character over the limit: the leading text has 5 characters, and with MaxFormulaLength -
    // 4 digits that makes MaxFormulaLength + 1, which is 1001 for the limit of 1000 named in the
    // message.
    const QString tooLong = QStringLiteral("数量*单重") + QString(MaxFormulaLength - 4, u'1');
    TFrm_Clt_SysCfg dialog;
    open(dialog);
    // This row and row 33 get acceptable values, so that the test can show that one bad formula
    // holds back the good edits as well.
    ASSERT_TRUE(editSetting(dialog, 2, QString(3000, u'店')));
    ASSERT_TRUE(editSetting(dialog, 33, QStringLiteral("宽*高/1000/1000")));
    ASSERT_TRUE(editSetting(dialog, 32, tooLong));
    // Leaves the settings tab, so that the refused save has to bring it back for the check of tab
    // 0 to hold.
    dialog.cxPageControl1->setCurrentIndex(1);
    save(dialog);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("总重量计算公式过长！计算公式最多1000个字符。")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.SavedFlag, 0);
    EXPECT_EQ(dialog.cxPageControl1->currentIndex(), 0);
    // The refused save also makes the offending row the current record, so the user lands on the
    // formula to shorten.
    EXPECT_EQ(dialog.FDM_Master1.text(QStringLiteral("cfgkey")), QStringLiteral("weightcalc"));
    // Counts the rows of the three edited ones that hold any text, so 0 proves that neither the
    // bad formula nor its two good neighbours were written.
    EXPECT_EQ(scalar("select count(*) from xt_accountset where accountsetid in (2,32,33) and "
                     "length(cfgvalues)>0")
                  .toInt(),
              0);
    EXPECT_EQ(settingsLogRows(), 0);

    // At the limit the formula and the long shop name are stored.
    messages.clear();
    // Cutting one character gives exactly the limit. The edits of rows 2 and 33 are still pending
    // in the dialog and go along with this save.
    ASSERT_TRUE(editSetting(dialog, 32, tooLong.chopped(1)));
    save(dialog);
    EXPECT_EQ(messages.texts(), QStringList{});
    EXPECT_EQ(dialog.SavedFlag, 1);
    EXPECT_EQ(scalar("select length(cfgvalues) from xt_accountset where accountsetid=32").toInt(),
              MaxFormulaLength);
    EXPECT_EQ(scalar("select length(cfgvalues) from xt_accountset where accountsetid=2").toInt(), 3000);
}

// SavedFlag is 1 even though nothing was written: it tells that the save went through, not that
// rows changed.
TEST_F(SysCfgTest, SaveWithoutChangeClosesAndWritesNoLogRow) {
    TFrm_Clt_SysCfg dialog;
    open(dialog);
    save(dialog);
    EXPECT_EQ(dialog.SavedFlag, 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(settingsLogRows(), 0);
    EXPECT_TRUE(messages.requests().isEmpty());
}

// Edits in both tables are one save, hence one log row, and its text names both parts.
TEST_F(SysCfgTest, SaveStoresBothTablesWithOneLogRow) {
    TFrm_Clt_SysCfg dialog;
    open(dialog);
    ASSERT_TRUE(editSetting(dialog, 1, QStringLiteral("50")));
    ASSERT_TRUE(editRule(dialog, "billmark", QStringLiteral("XS")));
    save(dialog);
    EXPECT_EQ(dialog.SavedFlag, 1);
    EXPECT_EQ(scalar("select cfgvalues from xt_accountset where accountsetid=1").toString(),
              QStringLiteral("50"));
    EXPECT_EQ(scalar("select billmark from xt_billconfig where billconfigid=4").toString(),
              QStringLiteral("XS"));
    EXPECT_EQ(settingsLogRows(), 1);
    EXPECT_EQ(scalar("select opcontent from xt_log where logflag=100").toString(),
              QStringLiteral("【修改】系统设置、编号设置"));
    EXPECT_EQ(scalar("select op_name from xt_log where logflag=100").toString(), QStringLiteral("管理员"));
}

TEST_F(SysCfgTest, FailedSaveKeepsTheWindowAndItsEditsAndStoresNothing) {
    TFrm_Clt_SysCfg dialog;
    open(dialog);
    ASSERT_TRUE(editSetting(dialog, 1, QStringLiteral("50")));
    // Without the log table the save cannot write its log row. The setting must then still be "30"
    // in the database, so the change and its log row are stored together or not at all.
    execute("drop table xt_log");
    save(dialog);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("保存失败！")});
    EXPECT_EQ(dialog.SavedFlag, 0);
    EXPECT_TRUE(dialog.isVisible());
    // The edits stay pending, so the user can save again without typing them anew.
    EXPECT_TRUE(dialog.FDM_Master1.hasChanges());
    EXPECT_EQ(scalar("select cfgvalues from xt_accountset where accountsetid=1").toString(),
              QStringLiteral("30"));
}

// A text that its setting cannot take, and the complete message, which quotes both the setting's
// title and the text.
struct RefusedValue {
    const char* name;
    qint64 row;
    const char* value;
    const char* message;
};

class SysCfgNumberValue : public SysCfgTest, public ::testing::WithParamInterface<RefusedValue> {};

// The settings would read such a value as their fall-back (no tax, 30 rows a page) without a word.
TEST_P(SysCfgNumberValue, AValueThatIsNoNumberOfItsKeyIsRefusedAtSaveWithItsRow) {
    TFrm_Clt_SysCfg dialog;
    open(dialog);
    ASSERT_TRUE(editSetting(dialog, GetParam().row, QString::fromUtf8(GetParam().value)));
    dialog.cxPageControl1->setCurrentIndex(1);
    save(dialog);
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(GetParam().message)});
    EXPECT_EQ(dialog.SavedFlag, 0);
    EXPECT_EQ(dialog.cxPageControl1->currentIndex(), 0);
    // The table's current row must be the refused one, whichever row was current before.
    EXPECT_EQ(dialog.FDM_Master1
                  .value(dialog.FDM_Master1.currentRow(),
                         dialog.FDM_Master1.fieldIndex(QStringLiteral("accountsetid")))
                  .toLongLong(),
              GetParam().row);
    EXPECT_EQ(settingsLogRows(), 0);
}

// "0.130.09" has two points and "13%" a sign, so neither reads as a number. The page size has to
// be a whole number. The amount mode is bounded as well: "5" is a whole number, but lies outside 0
// to 3.
INSTANTIATE_TEST_SUITE_P(
    Values, SysCfgNumberValue,
    ::testing::Values(RefusedValue{"rate_typed_after_the_old_one", 9, "0.130.09",
                                   "默认税率的值“0.130.09”不是数字！"},
                      RefusedValue{"rate_as_percentage", 9, "13%", "默认税率的值“13%”不是数字！"},
                      RefusedValue{"page_size_in_words", 1, "三十", "每页记录数的值“三十”不是整数！"},
                      RefusedValue{"amount_mode_beyond_its_modes", 14, "5",
                                   "金额计算方式(0数量*单价 1总重量*单价 2数量*规格尺寸*单价 "
                                   "3自定义公式)的值“5”不是0到3之间的整数！"}),
    [](const auto& info) { return std::string(info.param.name); });

// The grid opens a number box for a row whose key holds a number; the first click into it selects the
// number, so that the rate typed replaces the old one, and it is stored as the settings read it.
TEST_F(SysCfgTest, ARateTypedAfterAClickIntoTheOpenedCellReplacesTheOldRate) {
    ui::InstallNumberEntryRule();
    // The old rate is written before the dialog opens, because the dialog loads its rows at that
    // point.
    execute("update xt_accountset set cfgvalues='0.13' where accountsetid=9");
    TFrm_Clt_SysCfg dialog;
    open(dialog);
    dialog.activateWindow();
    // Clicks and keys are to reach the editor as they would for a user, so the test goes on once
    // the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ui::GridView* view = dialog.cxGrid1DBTableView1;
    ASSERT_TRUE(dialog.FDM_Master1.locate("accountsetid", 9));
    QCoreApplication::processEvents();
    const QModelIndex at =
        view->model()->index(view->currentIndex().row(), view->shownColumnOfField("cfgvalues"));
    view->setCurrentIndex(at);
    view->edit(at);
    auto* box = view->viewport()->findChild<ui::NumberBox*>();
    ASSERT_NE(box, nullptr);
    auto* edit = box->findChild<QLineEdit*>();
    // Clicks near the right edge, where a plain click would just place the cursor. Without the
    // selection the new rate could end up beside the old one, giving a text such as "0.130.09".
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 3, edit->height() / 2));
    QTest::keyClicks(box, "0.09");
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents(); // the grid commits the editor's number queued
    save(dialog);
    EXPECT_EQ(messages.texts(), QStringList{});
    EXPECT_EQ(scalar("select cfgvalues from xt_accountset where accountsetid=9").toString(),
              QStringLiteral("0.09"));
}

// The other rows keep their text editor: a formula is no number.
TEST_F(SysCfgTest, AFormulaRowOpensATextEditor) {
    TFrm_Clt_SysCfg dialog;
    open(dialog);
    ui::GridView* view = dialog.cxGrid1DBTableView1;
    ASSERT_TRUE(dialog.FDM_Master1.locate("accountsetid", 32));
    QCoreApplication::processEvents();
    const QModelIndex at =
        view->model()->index(view->currentIndex().row(), view->shownColumnOfField("cfgvalues"));
    // The column is the same as in the rate test, so the kind of editor depends on the row's key
    // and not on the column.
    view->edit(at);
    EXPECT_EQ(view->viewport()->findChild<ui::NumberBox*>(), nullptr);
    EXPECT_NE(view->viewport()->findChild<QLineEdit*>(), nullptr);
}

} // namespace
