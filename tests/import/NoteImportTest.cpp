/*
 * Imports delivery notes from workbooks and checks the stored heads in ss_sale, their lines in
 * ss_saledetail, the totals and the reports. A note starts at a row whose first column gives the
 * number of sheet rows it spans, and it is stored or refused as a whole, with one report per note.
 * Most tests go through import(), which writes the sheet, matches the headings and calls
 * RunImport; the tests that need their own mapping or sink build the ImportJob themselves. Saved
 * lines are also computed again with ComputeNoteRow, so that import and editor cannot drift apart.
 */
#include "import/ImportFixture.h"

#include "core/AppGlobals.h"
#include "core/CapitalAmount.h"
#include "core/LoadQuery.h"
#include "core/SystemSettings.h"
#include "note/NoteRowTable.h"
#include "platform/db/MemTable.h"

using namespace kvxtest;

namespace {

class NoteImportTest : public ImportFixture {
protected:
    NoteSettings settings; // two decimals, no tax, no formulas

    // Hides the base method so that notes are computed under this fixture's settings, not under
    // those in force. A test that needs other settings must change the member before it calls
    // this.
    RecordingSink import(int kind, const SheetContent& content) {
        return ImportFixture::import(kind, content, settings);
    }

    // The stored rows of the note, computed again as the editor computes them: column -> (stored, again).
    void expectRowsAsTheEditorComputes(qint64 saleId) {
        db::MemTable stored;
        LoadQuery(stored, QueryMode::AllRows, "ss_saledetail", "*", "saledetailid asc", 1,
                  SqlText::equals("saleid", saleId));
        // Without a row the loop below would check nothing and pass.
        ASSERT_GT(stored.rowCount(), 0);
        // The hook runs on each post, so an edit and post with no change in between is enough to
        // have the row computed again.
        stored.setBeforePost([this](db::MemTable& t) {
            ComputeNoteRow(t, settings);
            return true;
        });
        for (int r = 0; r < stored.rowCount(); ++r) {
            stored.moveTo(r);
            // The stored values are copied first because the post overwrites them in the same row.
            const double amt = stored.number("amt"), taxamt = stored.number("taxamt");
            const QString f1 = stored.text("f1");
            stored.edit();
            stored.post();
            EXPECT_DOUBLE_EQ(stored.number("amt"), amt);
            EXPECT_DOUBLE_EQ(stored.number("taxamt"), taxamt);
            EXPECT_EQ(stored.text("f1"), f1);
        }
    }
};

// The order matters: the sheets below fill their rows by position, and the case table further down
// addresses cells by index into this list, counted from 0.
const QStringList LineHeadings = {"*明细行数", "单据编号", "开单日期", "开单人", "*客户名称", "联系人",
                                  "产品编号",  "产品名称", "数量",     "单价",   "折扣",      "生产日期"};

TEST_F(NoteImportTest, NotesSpanTheirRowsAndAreSavedWithTheirTotals) {
    exec("insert into aa_goods(goodsid,tablecode,name,costprice) values(1,'A1','甲',2)");
    exec("insert into xt_tablekey(tablename,maxkey) values('aa_goods',1)");
    settings.lower2upper = true;
    // The first note spans three rows. Its head comes from the first of them, so X and ignored in
    // the second row have no effect, and the blank third row counts towards the span but makes no
    // line. The second note names its product without a code and leaves the date empty.
    const SheetContent sheet{LineHeadings,
                             {{3, "", "2025-03-01", "", "acme", "王", "A1", "", 2, 10.5, "", "2025-01-02"},
                              {"", "X", "", "", "ignored", "", "", "新货", "", 3, 0.5, ""},
                              {"", "", "", "", "", "", "", "", "", "", "", ""},
                              {1, "N-7", "", "李四", "乙", "", "", "甲", 1, 4, "", ""}}};
    const RecordingSink sink = import(ImportNotesByLine, sheet);
    EXPECT_EQ(sink.successes, (QStringList{"导入成功！第(1)笔送货单！", "导入成功！第(2)笔送货单！"}))
        << sink.errors.join("\n").toStdString();
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // For note 1 the empty quantity counts as 1 and the empty discount as 1.0: 2 × 10.5 = 21 and 1
    // × 3 × 0.5 = 1.5 give 22.5, with a cost of 2 × 2 = 4. Empty head cells are filled in, the
    // date with today and 开单人 with 管理员.
    EXPECT_EQ(rows("select saleid,billdate,op_name,kh_name,linkman,companyid,billtype,totalqty,totalamt,"
                   "totalcostamt from ss_sale order by saleid"),
              (QStringList{"1|2025-03-01|管理员|ACME|王|1|0|3.0|22.5|4.0",
                           "2|" + today + "|李四|乙||2|0|1.0|4.0|2.0"}));
    EXPECT_NE(value("select billcode from ss_sale where saleid=1"), "");
    EXPECT_EQ(value("select billcode from ss_sale where saleid=2"), "N-7");
    // 新货 is not stored yet, so it is created with key 2 and the code CP0001. 甲 in note 2 is found
    // by its name and brings its code A1 and its cost price 2 along.
    EXPECT_EQ(
        rows(
            "select saleid,goodsid,tablecode,name,qty,price,disc,amt,costprice,producdate from ss_saledetail "
            "order by saledetailid"),
        (QStringList{"1|1|A1|甲|2.0|10.5|1.0|21.0|2.0|2025-01-02",
                     "1|2|CP0001|新货|1.0|3.0|0.5|1.5|0.0|<null>", "2|1|A1|甲|1.0|4.0|1.0|4.0|2.0|<null>"}));
    // The last four values, 0, 5, 2 and 2, are the digits of 22.50 read from the right.
    EXPECT_EQ(rows("select kh_name,totalamt,cnamt,f1,j1,y1,s1 from ss_sale where saleid=1"),
              QStringList{"ACME|22.5|" + AmountToCapital(22.5) + "|0|5|2|2"});
    EXPECT_EQ(rows("select tablecode,name from aa_company order by companyid"),
              (QStringList{"KH0001|ACME", "KH0002|乙"}));
    expectRowsAsTheEditorComputes(1);
    expectRowsAsTheEditorComputes(2);
}

TEST_F(NoteImportTest, BadCountsEmptyNotesAndACutOffNoteAreReportedPerNote) {
    // Each row fails for a reason of its own. A count that is no number or is 0 uses up just its
    // own row, so the next row starts the next note. The price of -5 has no quantity, which counts
    // as 1, and so makes the total negative; the last note asks for three rows where one is left.
    const SheetContent sheet{LineHeadings,
                             {{"abc", "", "", "", "甲", "", "", "货", "", "", "", ""},
                              {0, "", "", "", "甲", "", "", "货", "", "", "", ""},
                              {1, "", "", "", "", "", "", "货", "", "", "", ""},
                              {1, "", "", "", "丙", "", "", "", "", "", "", ""},
                              {1, "", "", "", "丁", "", "", "负", "", -5, "", ""},
                              {1, "", "", "", "己", "", "", "贵", 1, 1e13, "", ""},
                              {3, "", "", "", "戊", "", "", "货", "", "", "", ""}}};
    const RecordingSink sink = import(ImportNotesByLine, sheet);
    EXPECT_TRUE(sink.successes.isEmpty());
    EXPECT_EQ(
        sink.errors,
        (QStringList{"导入失败！第(1)笔送货单！明细行数错误！", "导入失败！第(2)笔送货单！明细行数错误！",
                     "导入失败！第(3)笔送货单！客户名称为空！", "导入失败！第(4)笔送货单！产品明细为空！",
                     "导入失败！第(5)笔送货单！总金额不能为负数！",
                     "导入失败！第(6)笔送货单！产品明细：第(1)行的金额超出可保存的范围，不能大于"
                     "999999999999.99（大写金额到仟亿）！",
                     "导入失败！第(7)笔送货单！明细行数错误！工作表中的明细行不足！"}));
    EXPECT_EQ(value("select count(*) from ss_sale"), "0");
    // Each refused note leaves one entry in the error log.
    EXPECT_EQ(errorLog("C_10000").size(), 7);
}

// A date or number of a note that does not read fails that note, naming the cell and its text; nothing of
// it is stored (least of all under today's date), and the notes around it are.
TEST_F(NoteImportTest, ACellThatDoesNotReadFailsItsNoteNamingTheCell) {
    struct Case {
        int column; // of LineHeadings: 2 开单日期, 8 数量, 9 单价, 11 生产日期
        int row;    // 0 or 1: the note's first or second sheet row
        QVariant cell;
        QString error; // "" when the note is stored
    };
    const QList<Case> cases = {
        {2, 0, "2009/13/45", "开单日期（C3）“2009/13/45”不是日期！"},
        {2, 0, "昨天", "开单日期（C3）“昨天”不是日期！"},
        {2, 0, "2009-03-01T08:00:00", "开单日期（C3）“2009-03-01T08:00:00”不是日期！"},
        {9, 0, "十元", "单价（J3）“十元”不是数字！"},
        {8, 1, "2箱", "数量（I4）“2箱”不是数字！"},
        {11, 1, "2025-02-30", "生产日期（L4）“2025-02-30”不是日期！"},
        {2, 0, "2009/3/1", ""},
        {11, 1, "2025.1.2 08:30", ""},
    };
    for (const Case& c : cases) {
        // Lines and heads of the case before are removed, since the check below reads every note
        // in the table.
        exec("delete from ss_saledetail");
        exec("delete from ss_sale");
        // The tested note is 乙, which covers data rows 1 and 2 counted from 0, that is sheet rows
        // 3 and 4. 甲 and 丙 around it show that a failure stays within its note and that reading
        // goes on at the right row.
        QList<QVariantList> rows = {{1, "", "2025-01-05", "", "甲", "", "", "货", 1, 2, "", ""},
                                    {2, "", "2025-01-06", "", "乙", "", "", "货", 1, 3, "", ""},
                                    {"", "", "", "", "", "", "", "货", 1, 4, "", ""},
                                    {1, "", "2025-01-07", "", "丙", "", "", "货", 1, 5, "", ""}};
        // For example, column 8 with row 1 changes rows[2][8], which the message names as I4.
        rows[1 + c.row][c.column] = c.cell;
        const RecordingSink sink = import(ImportNotesByLine, {LineHeadings, rows});
        // The local list hides the fixture's query method of the same name, hence this->.
        const QString stored = this->rows("select kh_name from ss_sale order by saleid").join(",");
        if (c.error.isEmpty()) {
            EXPECT_TRUE(sink.errors.isEmpty()) << sink.errors.join("\n").toStdString();
            EXPECT_EQ(stored, "甲,乙,丙");
        } else {
            EXPECT_EQ(sink.errors, QStringList{"导入失败！第(2)笔送货单！" + c.error})
                << c.cell.toString().toStdString();
            EXPECT_EQ(stored, "甲,丙") << c.cell.toString().toStdString();
        }
    }
    EXPECT_EQ(value("select count(*) from ss_saledetail where saleid not in (select saleid from ss_sale)"),
              "0");
}

// A note is written while the next one is read: the reports still come in the order of the notes, failed
// checks among them, and every note is stored when the import returns.
TEST_F(NoteImportTest, ReportsComeInTheOrderOfTheNotesAndAllAreStoredAtTheEnd) {
    const SheetContent sheet{LineHeadings,
                             {{1, "", "", "", "甲", "", "", "货", 1, 2, "", ""},
                              {1, "", "", "", "", "", "", "货", 1, 2, "", ""},
                              {1, "", "", "", "乙", "", "", "货", 1, 3, "", ""},
                              {2, "", "", "", "丙", "", "", "货", 1, 4, "", ""},
                              {"", "", "", "", "", "", "", "货", 2, 4, "", ""},
                              {1, "", "", "", "丁", "", "", "", "", "", "", ""},
                              {1, "", "", "", "戊", "", "", "货", 1, 5, "", ""}}};
    const RecordingSink sink = import(ImportNotesByLine, sheet);
    // The combined list is compared because the separate lists of successes and errors would lose
    // the order between them.
    EXPECT_EQ(sink.all,
              (QStringList{"导入成功！第(1)笔送货单！", "导入失败！第(2)笔送货单！客户名称为空！",
                           "导入成功！第(3)笔送货单！", "导入成功！第(4)笔送货单！",
                           "导入失败！第(5)笔送货单！产品明细为空！", "导入成功！第(6)笔送货单！"}));
    // The refused notes take no key: saleid runs from 1 to 4 without a gap. The total of 丙 comes
    // from two lines, 1 × 4 + 2 × 4 = 12.
    EXPECT_EQ(rows("select saleid,kh_name,totalamt from ss_sale order by saleid"),
              (QStringList{"1|甲|2.0", "2|乙|3.0", "3|丙|12.0", "4|戊|5.0"}));
    EXPECT_EQ(value("select count(*) from ss_saledetail"), "5");
}

TEST_F(NoteImportTest, ItemColumnsBecomeRowsNamedByTheirHeading) {
    const SheetContent sheet{{"*明细行数", "*客户名称", "运费", "装卸费", "说明"},
                             {{1, "甲", 50, "", "三月"}, {1, "乙", 0, 12.5, ""}}};
    // The items are not auto-matched (their captions name no column): unmapped they give no rows.
    const RecordingSink sink = import(ImportNotesByItem, sheet);
    EXPECT_EQ(sink.errors, (QStringList{"导入失败！第(1)笔送货单！产品明细为空！",
                                        "导入失败！第(2)笔送货单！产品明细为空！"}));
    const QString path = WriteWorkbook(folder.file("items.xlsx"), sheet);
    // The steps of import() are repeated by hand, because the mapping has to be completed between
    // the matching and the run.
    ImportJob job;
    job.kind = ImportNotesByItem;
    ASSERT_EQ(office::readWorkbookSheet(path, "Sheet1", job.sheet), "");
    job.mapped = AutoMatchFields(ImportFieldsOf(ImportNotesByItem), job.sheet.fields);
    // The mapped heading becomes the product name of the line, and the cell below it becomes the
    // price.
    job.mapped[21] = "运费";
    job.mapped[22] = "装卸费";
    RecordingSink mapped;
    mapped.kind = ImportNotesByItem;
    RunImport(job, mapped, &mapped.progress);
    EXPECT_EQ(mapped.successes.size(), 2) << mapped.errors.join("\n").toStdString();
    // An item that is empty or 0 makes no line, so each note keeps one of its two items, with
    // quantity 1. The text under 说明 goes to the line's remark.
    EXPECT_EQ(rows("select saleid,name,qty,price,d_remark from ss_saledetail order by saledetailid"),
              (QStringList{"1|运费|1.0|50.0|三月", "2|装卸费|1.0|12.5|"}));
}

// The run keeps the settings it started with: settings changed while it runs (by another window, here as
// soon as the first note is reported) do not reach the notes after it.
TEST_F(NoteImportTest, TheRunKeepsTheSettingsItStartedWith) {
    // The report is the hook into the running import. It is recorded first, then the settings in
    // force are changed, so from the first report on they differ from those in job.settings.
    struct ChangingSink : RecordingSink {
        void AddImportResult(int error, int number, const QString& text) override {
            RecordingSink::AddImportResult(error, number, text);
            ApplySystemSetting("taxrate", "0.5");
            ApplySystemSetting("calcflag", "3");
            ApplySystemSetting("definecalc0", "数量*单价*100");
            ApplySystemSetting("amtminus", "1");
        }
    };
    settings.taxrate = 0.1;
    const SheetContent content{LineHeadings,
                               {{1, "", "", "", "甲", "", "", "货", 2, 5, "", ""},
                                {1, "", "", "", "乙", "", "", "货", 3, 5, "", ""},
                                {1, "", "", "", "丙", "", "", "负", 1, -5, "", ""},
                                {1, "", "", "", "丁", "", "", "货", 1, 10, "", ""}}};
    // The job is built by hand because import() creates its own sink and could not use this one.
    ImportJob job;
    job.kind = ImportNotesByLine;
    ASSERT_EQ(
        office::readWorkbookSheet(WriteWorkbook(folder.file("in.xlsx"), content), content.name, job.sheet),
        "");
    job.mapped = AutoMatchFields(ImportFieldsOf(ImportNotesByLine), job.sheet.fields);
    job.settings = settings;
    // Read before the run, since the sink overwrites these values; the four calls after the run
    // put them back.
    const NoteSettings before = CurrentNoteSettings();
    ChangingSink sink;
    sink.kind = ImportNotesByLine;
    RunImport(job, sink, &sink.progress);
    ApplySystemSetting("taxrate", QString::number(before.taxrate));
    ApplySystemSetting("calcflag", QString::number(before.calcflag));
    ApplySystemSetting("definecalc0", before.definecalc0);
    ApplySystemSetting("amtminus", before.amtminus ? "1" : "0");
    // Note 3 is still refused for its negative total, although amtminus was set to 1 after the
    // first report.
    EXPECT_EQ(sink.all,
              (QStringList{"导入成功！第(1)笔送货单！", "导入成功！第(2)笔送货单！",
                           "导入失败！第(3)笔送货单！总金额不能为负数！", "导入成功！第(4)笔送货单！"}));
    // The tax rate of 0.1 holds for all stored notes: 2 × 5 × 1.1 = 11, 3 × 5 × 1.1 = 16.5 and 1 ×
    // 10 × 1.1 = 11. A changed rate or formula reaching the run would show here from the second
    // note on.
    EXPECT_EQ(
        rows("select b.kh_name,a.taxrate,a.amt from ss_saledetail a join ss_sale b on a.saleid=b.saleid "
             "order by saledetailid"),
        (QStringList{"甲|0.1|11.0", "乙|0.1|16.5", "丁|0.1|11.0"}));
}

} // namespace
