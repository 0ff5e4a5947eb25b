#include "NoteFixture.h"

#include "core/AmountDigits.h"
#include "core/CapitalAmount.h"
#include "platform/report/TextObject.h"
#include "shell/Clt_DM2.h"
#include "support/TempAppFolder.h"

#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

// The data module over a fresh program folder, with one header row in its print data.
class DataModuleReport : public ::testing::Test {
protected:
    void SetUp() override {
        db::MemTable& header = dm.FDM_PrintData1;
        header.open({{QStringLiteral("单据编号"), db::FieldType::Text},
                     {QStringLiteral("总金额"), db::FieldType::Number},
                     {QStringLiteral("万"), db::FieldType::Text}});
        header.append();
        header.setValue(QStringLiteral("单据编号"), QStringLiteral("SH001"));
        header.setValue(QStringLiteral("总金额"), 1234567890.12);
        header.setValue(QStringLiteral("万"), QStringLiteral("7"));
        header.post();
    }

    // The texts the report fills in for each expression, in order.
    QStringList fill(const QStringList& expressions) {
        ReportPage& page = dm.frxReport1.reportTemplate().addPage();
        Band& band = page.addBand(BandType::MasterData, QStringLiteral("MasterData1"), 10);
        band.dataSet = QStringLiteral("frxDBDataset1");
        for (const QString& e : expressions)
            band.add<TextObject>()->text = e;
        dm.frxReport1.prepare();
        QStringList out;
        for (const PreparedItem& item : dm.frxReport1.prepared().pages.at(0).items)
            out << item.content;
        return out;
    }

    kvxtest::TempAppFolder folder;
    TClt_DM1 dm;
};

TEST_F(DataModuleReport, registersTheThreeAmountFunctionsWithTheirCategories) {
    const auto& functions = dm.frxReport1.functions().functions();
    ASSERT_EQ(functions.size(), 3u);
    EXPECT_EQ(functions[0].declaration, "function AmtToCN(dAmt: Double): String;");
    EXPECT_EQ(functions[1].declaration, "function NumToCN(sTmp: String): String;");
    EXPECT_EQ(functions[2].declaration, "function AmtToNum(iFlag: Integer,dMoney: Double): String;");
    EXPECT_EQ(functions[0].category, "小写金额转大写");
    EXPECT_EQ(functions[1].category, "数字转大写");
    EXPECT_EQ(functions[2].category, "金额转数字");
    EXPECT_EQ(functions[2].description, "金额转数字的函数");
}

TEST_F(DataModuleReport, templatesGetTheAmountRoutinesResults) {
    const QStringList got = fill({
        QStringLiteral("[AmtToCN(<frxDBDataset1.\"总金额\">)]"),
        QStringLiteral("[amttocn(12.34)]"),
        QStringLiteral("[AmtToCN(-0.05)]"),
        QStringLiteral("[NumToCN(<frxDBDataset1.\"万\">)]"),
        QStringLiteral("[NumToCN('12')]"),
        QStringLiteral("[AmtToNum(0, 12.34)]"),
        QStringLiteral("[AMTTONUM(2, 12.34)]"),
        QStringLiteral("[AmtToNum(9, <frxDBDataset1.\"总金额\">)]"),
        QStringLiteral("[AmtToNum(5, 123.45)]"),
        QStringLiteral("[AmtToXX(1)]"),
        QStringLiteral("[AmtToCN('abc')][AmtToNum(0, 'abc')]"),
        QStringLiteral("单号[frxDBDataset1.\"单据编号\"]"),
    });
    EXPECT_EQ(got,
              QStringList({AmountToCapital(1234567890.12), AmountToCapital(12.34), AmountToCapital(-0.05),
                           DigitToCapital(QStringLiteral("7")), DigitToCapital(QStringLiteral("12")),
                           AmountDigit(0, 12.34), AmountDigit(2, 12.34), AmountDigit(9, 1234567890.12),
                           AmountDigit(5, 123.45), QString(), QString(), QStringLiteral("单号SH001")}));
    EXPECT_EQ(got[0], "壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾元壹角贰分");
    EXPECT_EQ(got[5], "4");
    EXPECT_EQ(got[6], "2");
    EXPECT_EQ(got[7], "123");
}

TEST_F(DataModuleReport, theNoteTemplateWritesItsTotalInCapitals) {
    NoteData data(3);
    dm.frxReport1.loadFromFile(fixturePath(QStringLiteral("note.fr3")));
    dm.frxReport1.addDataSet(&data.headerSet);
    dm.frxReport1.addDataSet(&data.detailSet);
    dm.frxReport1.prepare();
    EXPECT_EQ(contentOf(dm.frxReport1.prepared().pages[0], QStringLiteral("TotalCN")),
              "大写：" + AmountToCapital(data.totalAmount()));
}

TEST_F(DataModuleReport, datesOfThePrintDataTakeTheDisplayFormat) {
    db::MemTable& rows = dm.FDM_PrintData2;
    rows.open({{QStringLiteral("送货日期"), db::FieldType::Date}});
    rows.append();
    rows.setValue(0, QStringLiteral("2024-03-01"));
    rows.post();
    Band& band =
        dm.frxReport1.reportTemplate().addPage().addBand(BandType::MasterData, QStringLiteral("M"), 10);
    band.dataSet = QStringLiteral("frxDBDataset2");
    auto* text = band.add<TextObject>();
    text->text = QStringLiteral("[frxDBDataset2.\"送货日期\"]");
    text->format = {DisplayFormat::Kind::Date, QStringLiteral("yyyy年M月d日")};
    dm.frxReport1.prepare();
    EXPECT_EQ(dm.frxReport1.prepared().pages.at(0).items.at(0).content, "2024年3月1日");
}

TEST_F(DataModuleReport, closedPrintDataGiveAnEmptyDataSet) {
    dm.FDM_PrintData1.close();
    EXPECT_EQ(dm.frxDBDataset1.rowCount(), 0);
    EXPECT_EQ(dm.frxDBDataset1.fieldIndex(QStringLiteral("总金额")), -1);
    EXPECT_EQ(dm.frxDBDataset2.userName(), "frxDBDataset2");
}

} // namespace
