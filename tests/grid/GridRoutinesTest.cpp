/*
 * Checks the free functions that set up and draw a grid: number formats and decimal places, the
 * codes of the column configuration, the conditions for period keywords, the look of amount cells
 * and row numbers, and small helpers for edits, check boxes and styles. The number functions read
 * global settings such as comma_price and point_price at the time of the call, so one test can
 * change a setting and call again. Tests that change these settings declare a NumberSettings
 * first. The period and cell tests run from tables of cases, to which a new case can be added as
 * one line.
 */
#include "shell/GridRoutines.h"
#include "core/AppGlobals.h"
#include "grid/NumberSettings.h"
#include "platform/db/MemTable.h"
#include "platform/ui/GridView.h"
#include "platform/ui/NumberBox.h"
#include "platform/ui/NumberFormat.h"
#include "support/QtPrinters.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using gridtest::NumberSettings;

TEST(NumberDisplayFormat, followsTheDecimalsAndSeparatorSettings) {
    NumberSettings restore;
    // A separator setting of 1 groups the digits; 2 and 0 both leave them ungrouped. Places from 0
    // to 4 are fixed, so 3 gives 0.000. Above that the places become optional, up to ten for a
    // price and four for an amount.
    comma_price = 1;
    point_price = 7;
    EXPECT_EQ(NumberDisplayFormat(NumberKind::Price), QStringLiteral("#,##.##########"));
    EXPECT_EQ(NumberDecimalPlaces(NumberKind::Price), 10);
    comma_qty = 2;
    point_qty = 3;
    EXPECT_EQ(NumberDisplayFormat(NumberKind::Quantity), QStringLiteral("0.000"));
    comma_amt = 1;
    point_amt = 2;
    EXPECT_EQ(NumberDisplayFormat(NumberKind::Amount), QStringLiteral("#,##0.00"));
    point_amt = 9;
    EXPECT_EQ(NumberDisplayFormat(NumberKind::Amount), QStringLiteral("#,##.####"));
    EXPECT_EQ(NumberDecimalPlaces(NumberKind::Amount), 4);
    comma_amt = 0;
    EXPECT_EQ(NumberDisplayFormat(NumberKind::Amount), QStringLiteral("#.####"));
    point_ratio = 0;
    EXPECT_EQ(NumberDisplayFormat(NumberKind::Ratio), QStringLiteral("0"));
    // Permille, and the number 9 cast to a kind, give an empty format.
    EXPECT_EQ(NumberDisplayFormat(NumberKind::Permille), QString());
    EXPECT_EQ(NumberDisplayFormat(NumberKind(9)), QString());
}

TEST(DisplayFormatOfCode, mapsTheConfigurationCodes) {
    NumberSettings restore;
    comma_qty = 1;
    point_qty = 2;
    point_ratio = 3;
    comma_weight = 0;
    point_weight = 1;
    // A figure shows the places of its settings and any further places its stored number has.
    EXPECT_EQ(DisplayFormatOfCode("#.##"), QStringLiteral("#,##0.00####"));
    // % and #.### share the ratio setting and get exactly its three places, while #.## follows the
    // quantity setting and allows six in all.
    EXPECT_EQ(DisplayFormatOfCode("%"), QStringLiteral("0.000"));
    EXPECT_EQ(DisplayFormatOfCode("#.###"), QStringLiteral("0.000"));
    EXPECT_EQ(DisplayFormatOfCode("#.#"), QStringLiteral("#,##0"));
    EXPECT_EQ(DisplayFormatOfCode("#.######"), QStringLiteral("0.0#####"));
    EXPECT_EQ(DisplayFormatOfCode(QStringLiteral("‰")), QString());
    EXPECT_EQ(DisplayFormatOfCode("x"), QString());
    // Passed through unchanged, unlike x above, which gives no format.
    EXPECT_EQ(DisplayFormatOfCode("0.0%"), QStringLiteral("0.0%"));
}

// A figure written whole: its settings' separators and places, and the places its stored number has beyond
// them, up to ten for a price.
TEST(KeptPlacesFormat, writesTheSettingsPlacesAndEveryFurtherStoredPlace) {
    NumberSettings restore;
    comma_amt = 1;
    point_amt = 0;
    EXPECT_EQ(ui::formatNumber(178564.8, KeptPlacesFormat(NumberKind::Amount)), QStringLiteral("178,564.8"));
    EXPECT_EQ(ui::formatNumber(9, KeptPlacesFormat(NumberKind::Amount)), QStringLiteral("9"));
    point_amt = 2;
    // All five stored places are kept although the setting is two, while the whole number 9 is
    // filled up to 9.00.
    EXPECT_EQ(ui::formatNumber(12.34567, KeptPlacesFormat(NumberKind::Amount)), QStringLiteral("12.34567"));
    EXPECT_EQ(ui::formatNumber(9, KeptPlacesFormat(NumberKind::Amount)), QStringLiteral("9.00"));
    comma_qty = 0;
    point_qty = 3;
    EXPECT_EQ(ui::formatNumber(10802.5, KeptPlacesFormat(NumberKind::Quantity)), QStringLiteral("10802.500"));
    // With false the filling up is left out: 119.25 keeps its two places instead of becoming
    // 119.250.
    EXPECT_EQ(ui::formatNumber(119.25, KeptPlacesFormat(NumberKind::Quantity, false)),
              QStringLiteral("119.25"));
    comma_price = 1;
    point_price = 4;
    EXPECT_EQ(ui::formatNumber(12345.6789123, KeptPlacesFormat(NumberKind::Price)),
              QStringLiteral("12,345.6789123"));
}

TEST(DecimalPlacesOfCode, areThoseTheSettingShowsOrElseTheConfiguredOnes) {
    NumberSettings restore;
    point_qty = 3;
    point_price = 7; // outside 0..4: the price shows up to ten places
    point_ratio = 1;
    point_weight = 0;
    // The second argument, 2 in the loop below, comes back for codes tied to no setting. #.##
    // takes the quantity's places, #.########## the price's, #.### and % the ratio's and #.######
    // the weight's; #.# gives 0. 0.0% falls back to 2 as well, though DisplayFormatOfCode accepts
    // it.
    const struct {
        const char* code;
        int places;
    } cases[] = {
        {"#.##", 3}, {"#.##########", 10}, {"#.###", 1}, {"%", 1}, {"#.######", 0}, {"#.#", 0}, {"x", 2},
        {"‰", 2},    {"0.0%", 2},          {"", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(DecimalPlacesOfCode(QString::fromUtf8(c.code), 2), c.places) << c.code;
}

TEST(GridConfigDisplayFormat, readsTheCurrentConfigurationRow) {
    db::MemTable config;
    config.open({{"s_truecolname", db::FieldType::Text}, {"d_coldisplayformat", db::FieldType::Text}});
    config.append();
    config.setValue("d_coldisplayformat", "#.#");
    config.post();
    EXPECT_EQ(GridConfigDisplayFormat(config), QStringLiteral("#,##0"));
    // Has no d_coldisplayformat field, so there is no code to read and the format is empty.
    db::MemTable other;
    other.open({{"s_truecolname", db::FieldType::Text}});
    EXPECT_EQ(GridConfigDisplayFormat(other), QString());
}

// Class names exist for codes 0 to 9 and are empty outside. The kind lookups fall back to a usable
// value instead: Text for an editor, None for a summary.
TEST(EditorCodes, nameTheEditorOfEachCodeAndNoneOutsideTheTable) {
    EXPECT_EQ(GridEditPropertiesClassName(0), QStringLiteral("TcxTextEditProperties"));
    EXPECT_EQ(GridEditPropertiesClassName(5), QStringLiteral("TcxPopupEditProperties"));
    EXPECT_EQ(GridEditPropertiesClassName(9), QStringLiteral("TcxProgressBarProperties"));
    EXPECT_EQ(GridEditPropertiesClassName(10), QString());
    EXPECT_EQ(GridEditPropertiesClassName(-1), QString());
    EXPECT_EQ(EditorKindOfCode(7), ui::EditorKind::Calculator);
    EXPECT_EQ(EditorKindOfCode(42), ui::EditorKind::Text);
    EXPECT_EQ(SummaryKindOfCode(5), ui::SummaryKind::Sum);
    // 0 is the average, so a column without a summary needs a code outside the table, such as 6.
    EXPECT_EQ(SummaryKindOfCode(0), ui::SummaryKind::Average);
    EXPECT_EQ(SummaryKindOfCode(6), ui::SummaryKind::None);
    EXPECT_EQ(SummaryPositionOfCode(1), ui::SummaryPosition::GroupRow);
    EXPECT_EQ(SummaryPositionOfCode(3), ui::SummaryPosition::Footer);
}

struct PeriodCase {
    const char* keyword;
    const char* text;
    QVariantList values;
    // GoogleTest finds this by argument-dependent lookup and names a failing case by its keyword
    // instead of dumping its bytes.
    friend void PrintTo(const PeriodCase& c, std::ostream* out) { *out << c.keyword; }
};

class PeriodConditions : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodConditions, giveTheConditionOfTheNodeWithBoundValues) {
    const SqlCondition condition = PeriodCondition(QString::fromUtf8(GetParam().keyword), "billdate");
    EXPECT_EQ(condition.text(), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(condition.values(), GetParam().values);
}

// The bound number counts periods back from today: 0 is the current one, 1 the one before, so a
// bill of the day before has a 'd' difference of 1 and matches 昨日. An unknown keyword gives the
// same 1=1 as 全部, with no values, and none of its text enters the condition.
INSTANTIATE_TEST_SUITE_P(Keywords, PeriodConditions,
                         ::testing::Values(PeriodCase{"今日", "datediff('d',billdate,date())=?", {0}},
                                           PeriodCase{"昨日", "datediff('d',billdate,date())=?", {1}},
                                           PeriodCase{"上周", "datediff('ww',billdate,date())=?", {1}},
                                           PeriodCase{"本月", "datediff('m',billdate,date())=?", {0}},
                                           PeriodCase{"上季", "datediff('q',billdate,date())=?", {1}},
                                           PeriodCase{"今年", "datediff('yyyy',billdate,date())=?", {0}},
                                           PeriodCase{"已作废", "billstate=?", {2}},
                                           PeriodCase{"全部", "1=1", {}},
                                           PeriodCase{"' or 1=1 --", "1=1", {}}));

struct CellCase {
    // Also becomes part of the test's name, so it must be unique and hold just ASCII letters,
    // digits and underscores.
    const char* name;
    const char* field;
    QVariant value;
    bool bold;
    // An invalid QColor() means the foreground is left unset.
    QColor colour;
    friend void PrintTo(const CellCase& c, std::ostream* out) { *out << c.name; }
};

class AmountCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(AmountCells, areDrawnByFieldAndValue) {
    ui::CellStyle style;
    CustomDrawAmountCell(QString::fromLatin1(GetParam().field), GetParam().value, style);
    EXPECT_EQ(style.bold, GetParam().bold);
    EXPECT_EQ(style.foreground, GetParam().colour);
}

// Zero is grey and not bold, whether it comes as an int or a double. Amount, quantity and cost
// price are otherwise bold in their own colour, but a deposit other than zero is left as it was.
// Field names match in capitals too.
INSTANTIATE_TEST_SUITE_P(
    Cells, AmountCells,
    ::testing::Values(CellCase{"amountZeroIsGrey", "amt", 0.0, false, QColor(0x80, 0x80, 0x80)},
                      CellCase{"amountIsBold", "amt", 12.5, true, AmountFontColor},
                      CellCase{"quantityIsBold", "qty", 3, true, QtyFontColor},
                      CellCase{"costPriceIsBold", "costprice", 1.5, true, CostPriceFontColor},
                      CellCase{"depositZeroIsGrey", "by_yjamt", 0, false, QColor(0x80, 0x80, 0x80)},
                      CellCase{"smsQuantityZeroIsGrey", "d_smsqty", 0, false, QColor(0x80, 0x80, 0x80)},
                      CellCase{"depositIsNotBold", "by_yjamt", 5, false, QColor()},
                      CellCase{"fieldNamedInCapitalsIsBold", "Amt", 7, true, AmountFontColor},
                      CellCase{"fieldNamedInCapitalsZeroIsGrey", "BY_YJAMT", 0.0, false,
                               QColor(0x80, 0x80, 0x80)},
                      CellCase{"otherFieldUntouched", "name", 0, false, QColor()}),
    [](const auto& info) { return std::string(info.param.name); });

QImage paintIndicator(const ui::IndicatorCell& cell, QString* text) {
    QImage image(60, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    EXPECT_TRUE(DrawRowNumberIndicator(painter, cell));
    *text = painter.font().bold() ? QStringLiteral("bold") : QStringLiteral("regular");
    // Font and pen are read after the call, so the drawing has to leave them set on the painter.
    // Maroon needs all three conditions; otherwise the pen is black.
    EXPECT_EQ(painter.pen().color(),
              cell.kind == ui::IndicatorCell::Kind::Row && cell.selected && cell.viewHasData
                  ? QColor(0x80, 0, 0)
                  : QColor(Qt::black));
    return image;
}

TEST(DrawRowNumberIndicator, marksTheSelectedRowBoldInMaroon) {
    QString font;
    paintIndicator({ui::IndicatorCell::Kind::Row, QRect(0, 0, 60, 24), 4, true, true, Qt::lightGray}, &font);
    EXPECT_EQ(font, QStringLiteral("bold"));
    paintIndicator({ui::IndicatorCell::Kind::Row, QRect(0, 0, 60, 24), 4, false, true, Qt::lightGray}, &font);
    EXPECT_EQ(font, QStringLiteral("regular"));
    const QImage header = paintIndicator(
        {ui::IndicatorCell::Kind::Header, QRect(0, 0, 60, 24), -1, false, false, Qt::lightGray}, &font);
    EXPECT_EQ(font, QStringLiteral("regular"));
    // The last pixel of the 60 by 24 image, white before the call: grey here shows that the
    // background is filled right to the corner.
    EXPECT_EQ(header.pixelColor(59, 23), QColor(Qt::lightGray));
}

TEST(SetPanelCheckBoxes, touchesOnlyTheCheckBoxesDirectlyOnThePanel) {
    QWidget panel;
    auto* direct = new QCheckBox(&panel);
    // A grandchild of the panel, because the group box stands between them.
    auto* nested = new QCheckBox(new QGroupBox(&panel));
    SetPanelCheckBoxes(&panel, true);
    EXPECT_TRUE(direct->isChecked());
    EXPECT_FALSE(nested->isChecked());
    SetPanelCheckBoxes(&panel, false);
    EXPECT_FALSE(direct->isChecked());
}

TEST(ApplyNumberFormatToEdit, setsTheDecimalsAndSeparatorsOfTheKind) {
    NumberSettings restore;
    point_price = 7;
    comma_price = 1;
    ui::NumberBox edit;
    ApplyNumberFormatToEdit(NumberKind::Price, &edit);
    // point_price is 7, outside 0 to 4, so the price's ten places apply.
    EXPECT_EQ(edit.decimals(), 10);
    EXPECT_TRUE(edit.isGroupSeparatorShown());
    EXPECT_EQ(edit.displayFormat(), "#,##.##########");
}

TEST(ApplyGridStyles, givesTheNoDataTextAndTheRowNumbers) {
    ui::GridView view;
    const QString saved = NoDataText;
    NoDataText = QStringLiteral("提示：当前没有可显示的数据！");
    ApplyGridStyles(&view);
    // Put back before the checks. The view must still give the test's text afterwards, so it has
    // to hold its own copy rather than read the global again.
    NoDataText = saved;
    EXPECT_EQ(view.noDataText(), QStringLiteral("提示：当前没有可显示的数据！"));
    EXPECT_TRUE(bool(view.indicatorPainter()));
}

} // namespace
