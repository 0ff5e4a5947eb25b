// A note entered under each industry template, a tax rate and the amount's decimals, saved and printed on
// the shipped note and statement: every printed row multiplies out (the priced quantity by the discounted
// price, rounded to the amount's places, plus the tax gives the amount) and the printed rows add up to the
// printed total and its capital amount.

#include "NewNoteWindowFixture.h"
#include "core/CapitalAmount.h"
#include "core/DataConnection.h"
#include "core/DataFileSchema.h"
#include "core/PrintDataContract.h"
#include "core/Rounding.h"
#include "core/SystemSettings.h"
#include "printing/PrintBill.h"
#include "shell/Clt_DM2.h"

using namespace kvxtest;

namespace {

using RowValues = QList<std::pair<const char*, QVariant>>;

struct PrintedCase {
    const char* name;
    const char* action; // the template's entry of the template menu
    double taxrate;
    int point_amt;
    QList<RowValues> rows;
};

void PrintTo(const PrintedCase& c, std::ostream* os) {
    *os << c.name;
}

const QList<RowValues> GeneralRows = {{{"qty", 10}, {"price", 2.8}}, {{"qty", 1}, {"price", 0.3}}};
const QList<RowValues> GlassRows = {{{"width", 1234}, {"height", 567}, {"qty", 2}, {"price", 80}},
                                    {{"width", 2400}, {"height", 1200}, {"qty", 2}, {"price", 85}}};

const PrintedCase Cases[] = {
    {"GeneralTaxed", "N14", 0.13, 2, GeneralRows},
    {"GeneralUntaxed", "N14", 0, 2, GeneralRows},
    {"GeneralTaxedToThreePlaces", "N14", 0.13, 3, GeneralRows},
    {"GeneralTaxedToWholeAmounts", "N14", 0.13, 0, GeneralRows},
    {"Medicine", "N21", 0.13, 2, {{{"qty", 3}, {"price", 11.11}}, {{"qty", 7}, {"price", 0.35}}}},
    {"Food",
     "N15",
     0.13,
     2,
     {{{"qty", 1009}, {"d_weight", 0.5}, {"price", 12.5}}, {{"qty", 20}, {"d_weight", 5}, {"price", 9.8}}}},
    {"FoodUntaxed", "N15", 0, 2, {{{"qty", 1009}, {"d_weight", 0.5}, {"price", 12.5}}}},
    {"Steel",
     "N16",
     0.13,
     2,
     {{{"qty", 30}, {"d_weight", 0.12}, {"price", 4200}},
      {{"qty", 15}, {"d_weight", 0.05}, {"price", 4360}}}},
    {"Tiles",
     "N24",
     0.13,
     2,
     {{{"fuserdef1", 4}, {"qty", 25}, {"fuserdef2", 3}, {"price", 18}},
      {{"fuserdef1", 10}, {"qty", 8}, {"price", 6.5}}}},
    {"Flooring",
     "N25",
     0.13,
     2,
     {{{"width", 1215}, {"height", 195}, {"fuserdef1", 8}, {"qty", 3}, {"price", 85}},
      {{"width", 1200}, {"height", 200}, {"fuserdef1", 10}, {"qty", 5}, {"fuserdef2", 2}, {"price", 160}}}},
    {"Building",
     "N18",
     0.13,
     2,
     {{{"qty", 12}, {"fuserdef1", 20}, {"fuserdef2", 0.06}, {"price", 45}},
      {{"qty", 5}, {"fuserdef1", 4}, {"fuserdef2", 0.36}, {"price", 60}}}},
    {"Textile",
     "N20",
     0.13,
     2,
     {{{"fuserdef1", 30},
       {"fuserdef2", 28.5},
       {"fuserdef3", 31},
       {"fuserdef10", 29},
       {"qty", 1},
       {"price", 12}},
      {{"fuserdef1", 50}, {"fuserdef2", 48}, {"qty", 1}, {"price", 8.5}}}},
    {"Clothing",
     "N19",
     0.13,
     2,
     {{{"fuserdef1", 5}, {"fuserdef2", 10}, {"fuserdef4", 8}, {"fuserdef7", 1}, {"qty", 1}, {"price", 35}},
      {{"fuserdef2", 6}, {"fuserdef3", 6}, {"qty", 1}, {"price", 68}}}},
    {"Glass", "N17", 0.13, 2, GlassRows},
    {"GlassUntaxedToThreePlaces", "N17", 0, 3, GlassRows},
};

class PrintedRowsTest : public NewNoteWindowFixture, public testing::WithParamInterface<PrintedCase> {
protected:
    TClt_DM1 dm;

    void SetUp() override {
        NewNoteWindowFixture::SetUp();
        CurrentStaffId = 1;
        BuildPrintDataContract();
        Clt_DM1 = &dm;
        // Read again by the template the case chooses.
        exec("update xt_accountset set cfgvalues=? where cfgkey='taxrate'", {GetParam().taxrate});
        exec("update xt_accountset set cfgvalues=? where cfgkey='point_amt'", {GetParam().point_amt});
    }
    void TearDown() override {
        NewNoteWindowFixture::TearDown();
        Clt_DM1 = nullptr;
        CurrentStaffId = 0;
    }

    void postRow(int n, const RowValues& values) {
        db::MemTable& rows = frame->FDM_Detail1;
        ASSERT_TRUE(rows.append());
        rows.setValue("name", QStringLiteral("产品%1").arg(n));
        for (const auto& [field, value] : values)
            rows.setValue(field, value);
        ASSERT_TRUE(rows.post());
    }
    // The case's note entered in a new note window under its template and saved; its key.
    int enterAndSave() {
        const PrintedCase& c = GetParam();
        chooseTemplate(frame, c.action);
        pickCustomer(frame, "zswj"); // 90 %
        for (int i = 0; i < c.rows.size(); ++i)
            postRow(i + 1, c.rows[i]);
        save(frame);
        EXPECT_EQ(messages.texts().filter("失败"), QStringList());
        return value("select saleid from ss_sale").toInt();
    }
    QList<double> numbers(const QString& sql) {
        QList<double> out;
        db::Statement st = connection.prepare(sql);
        while (st.step())
            out << st.number(0);
        return out;
    }

public:
    const report::PreparedReport& print(int style, int saleid) {
        PrintRequest r;
        r.saleid = style == 2 ? 0 : saleid;
        r.printcfgid = style;
        r.condition = SqlText("b.saleid=?", {saleid});
        r.exportFlag = true;
        EXPECT_EQ(PrintBill(r).status, PrintBillResult::Status::Filled);
        return dm.frxReport1.prepared();
    }
};

// The printed numbers of the objects of that name, in the order they are drawn.
QList<double> printedNumbers(const report::PreparedReport& prepared, const QString& name) {
    QList<double> out;
    for (const report::PreparedPage& page : prepared.pages)
        for (const report::PreparedItem& item : page.items)
            if (item.object->name == name) {
                bool ok = false;
                out << QString(item.content).remove(u',').remove(u'%').toDouble(&ok);
                EXPECT_TRUE(ok) << name.toStdString() << " \"" << item.content.toStdString() << "\"";
            }
    return out;
}

// Every printed row of the saved note, on the note and on the statement, multiplies out at the places its
// amount was computed to, and the rows add up to the printed total and its capital amount.
void expectPrintedRowsMultiplyOut(PrintedRowsTest& test, const PrintedCase& c, int saleid) {
    for (const int style : {1, 2}) {
        SCOPED_TRACE(style == 1 ? "note" : "statement");
        const report::PreparedReport& printed = test.print(style, saleid);
        const QList<double> quantities = printedNumbers(printed, "RowPricedQty");
        const QList<double> prices = printedNumbers(printed, "RowPrice");
        const QList<double> rates = printedNumbers(printed, "RowTaxRate");
        const QList<double> taxes = printedNumbers(printed, "RowTax");
        const QList<double> amounts = printedNumbers(printed, "RowAmount");
        ASSERT_EQ(amounts.size(), c.rows.size());
        ASSERT_EQ(quantities.size(), c.rows.size());
        double sum = 0;
        for (int i = 0; i < amounts.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const double base = RoundToPlaces(c.point_amt, quantities[i] * prices[i]);
            EXPECT_NEAR(rates[i], c.taxrate * 100, 1e-9);
            EXPECT_NEAR(taxes[i], RoundToPlaces(c.point_amt, base * c.taxrate), 1e-9);
            EXPECT_NEAR(base + taxes[i], amounts[i], 1e-9);
            sum += amounts[i];
        }
        const QList<double> total = printedNumbers(printed, "TotalAmount");
        ASSERT_EQ(total.size(), 1);
        EXPECT_NEAR(total[0], sum, 1e-9);
        const QString capital = style == 1 ? "CapitalAmount" : "CapitalTotal";
        for (const report::PreparedItem& item : printed.pages.back().items)
            if (item.object->name == capital)
                EXPECT_TRUE(item.content.endsWith(AmountToCapital(sum))) << item.content.toStdString();
    }
}

TEST_P(PrintedRowsTest, EveryPrintedRowMultipliesOutAndTheRowsAddUpToThePrintedTotal) {
    const int saleid = enterAndSave();
    ASSERT_GT(saleid, 0);
    expectPrintedRowsMultiplyOut(*this, GetParam(), saleid);
}

// Saved, then printed after the shop lowered the amount's places to none and went over to the general
// amount mode (quantity times price, no formula): each row prints the quantity its amount was computed from,
// kept with the row, and the rows still multiply out and add up.
TEST_P(PrintedRowsTest, AfterThePlacesAndTheAmountModeChangedEveryRowPrintsWhatItWasComputedFrom) {
    const int saleid = enterAndSave();
    ASSERT_GT(saleid, 0);
    const QList<double> kept = numbers("select pricedqty from ss_saledetail order by rowno");
    ASSERT_EQ(kept.size(), GetParam().rows.size());
    const std::pair<const char*, const char*> later[] = {
        {"point_amt", "0"}, {"calcflag", "0"}, {"definecalc0", ""}};
    for (const auto& [key, setting] : later)
        ASSERT_TRUE(ApplySystemSetting(QString::fromLatin1(key), QString::fromLatin1(setting)));
    expectPrintedRowsMultiplyOut(*this, GetParam(), saleid);
    EXPECT_EQ(printedNumbers(print(1, saleid), "RowPricedQty"), kept);
}

// The note as an earlier release left it: its file laid out before rows kept their place and what their
// amount was computed from. The start adds the columns, empty, and the note prints as it did, each priced
// quantity told from the row under the settings.
TEST_P(PrintedRowsTest, ANoteOfAFileLaidOutByAnEarlierReleasePrintsAsBeforeAfterTheUpgrade) {
    const int saleid = enterAndSave();
    ASSERT_GT(saleid, 0);
    exec("alter table ss_saledetail drop column amtplaces");
    exec("alter table ss_saledetail drop column pricedqty");
    exec("alter table ss_saledetail drop column rowno");
    ASSERT_EQ(MissingProgramTables(connection), QString());
    AddLaterColumns(*OpenDataConnection());
    EXPECT_EQ(
        value("select count(*) from ss_saledetail where pricedqty is null and amtplaces is null").toInt(),
        GetParam().rows.size());
    expectPrintedRowsMultiplyOut(*this, GetParam(), saleid);
}

INSTANTIATE_TEST_SUITE_P(Templates, PrintedRowsTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<PrintedCase>& info) { return info.param.name; });

} // namespace
