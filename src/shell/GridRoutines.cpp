/*
 * Turns stored codes and number settings into what grids and number boxes show: formats, decimal
 * places, editors, summaries, cell colours and row numbers. A display code is first mapped to a
 * number kind, then that kind's settings are read from globals at the moment of the call, so a
 * format built earlier does not follow a later change of settings. NumberDisplayFormat and
 * NumberDecimalPlaces apply the same range test to those settings and must change together. The
 * date-tree conditions and the panel check boxes stand apart from this.
 */
#include "shell/GridRoutines.h"

#include "core/AppGlobals.h"
#include "core/TextRoutines.h"
#include "platform/db/MemTable.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/NumberBox.h"
#include "platform/ui/NumberFormat.h"
#include "shell/Clt_DM2.h"

#include <QCheckBox>
#include <QHash>
#include <QPainter>
#include <QSet>

#include <optional>

namespace {

const QColor Maroon(0x80, 0x00, 0x00);
const QColor Gray(0x80, 0x80, 0x80);

// The numeric kinds and the settings they are written by; null pointers for none.
struct NumberSettings {
    const int* separators;
    const int* decimals;
};

// The pointers lead to the live settings, so each call sees their present values. Ratio has
// decimals but no separator setting and is therefore not grouped; Permille falls to the default,
// and callers take null `decimals` as "no settings".
NumberSettings numberSettings(NumberKind kind) {
    switch (kind) {
    case NumberKind::Quantity:
        return {&comma_qty, &point_qty};
    case NumberKind::Price:
        return {&comma_price, &point_price};
    case NumberKind::Amount:
        return {&comma_amt, &point_amt};
    case NumberKind::Ratio:
        return {nullptr, &point_ratio};
    case NumberKind::Area:
        return {&comma_marea, &point_marea};
    case NumberKind::Weight:
        return {&comma_weight, &point_weight};
    default:
        return {nullptr, nullptr};
    }
}

constexpr QStringView WholeNumberCode = u"#.#";

// The numeric kind whose settings write the columns of a d_coldisplayformat code.
std::optional<NumberKind> kindOfCode(const QString& code) {
    using K = NumberKind;
    // Codes are compared as whole text, not read as formats: "#.##" picks Quantity even when the
    // quantity setting shows four decimals. "#.#" and "x" are absent, so DisplayFormatOfCode has
    // to test for them itself.
    static const QHash<QString, NumberKind> kinds = {
        {"#.##", K::Quantity}, {"#.##########", K::Price}, {"#.####", K::Amount}, {"#.###", K::Ratio},
        {"%", K::Ratio},       {"#.#####", K::Area},       {"‰", K::Permille},    {"#.######", K::Weight}};
    const auto it = kinds.constFind(code);
    return it == kinds.cend() ? std::nullopt : std::optional<NumberKind>(it.value());
}

struct EditorCode {
    const char* className;
    ui::EditorKind kind;
};

// The position in the table is the code: 0 is text, 9 the progress bar. Inserting or reordering
// entries would change what existing codes mean.
constexpr EditorCode EditorCodes[] = {
    {"TcxTextEditProperties", ui::EditorKind::Text},
    {"TcxImageProperties", ui::EditorKind::Image},
    {"TcxCheckBoxProperties", ui::EditorKind::CheckBox},
    {"TcxImageComboBoxProperties", ui::EditorKind::ImageCombo},
    {"TcxCurrencyEditProperties", ui::EditorKind::Currency},
    {"TcxPopupEditProperties", ui::EditorKind::Popup},
    {"TcxDateEditProperties", ui::EditorKind::Date},
    {"TcxCalcEditProperties", ui::EditorKind::Calculator},
    {"TcxComboBoxProperties", ui::EditorKind::Combo},
    {"TcxProgressBarProperties", ui::EditorKind::ProgressBar},
};

// Both table lookups depend on this test, since any other code would index outside the array.
bool isEditorCode(int code) {
    return code >= 0 && code < int(std::size(EditorCodes));
}

// The fields whose zero is drawn grey, and the colour of the four drawn bold when not zero.
const QSet<QString>& numericFields() {
    static const QSet<QString> fields = {
        "qty",        "price",       "costprice",     "amt",           "costamt",      "profit",
        "barcodecnt", "startqty",    "endqty",        "gtrate",        "dfrate",       "by_t_amt",
        "by_xm_amt",  "by_bj_amt",   "by_zn_amt",     "by_dk_amt",     "by_yh_amt",    "by_ys_amt",
        "by_ss_amt",  "yjamt",       "ysamt",         "qkamt",         "marea",        "by_marea",
        "by_yjamt",   "by_totalamt", "fuserdef1",     "fuserdef2",     "fuserdef3",    "fuserdef4",
        "fuserdef5",  "fuserdef6",   "d_t_fuserdef1", "d_t_fuserdef2", "d_t_fuserdef3"};
    return fields;
}

// Expects the name in lower case. It hands out the address of the global colour, so a colour
// changed later is used at the next drawing.
const QColor* boldColour(const QString& field) {
    if (field == u"qty")
        return &QtyFontColor;
    if (field == u"price")
        return &PriceFontColor;
    if (field == u"costprice")
        return &CostPriceFontColor;
    if (field == u"amt")
        return &AmountFontColor;
    return nullptr;
}

} // namespace

void ApplyGridStyles(ui::GridView* view) {
    // Without the data module the view's styles are left as they are; the no-data text and the
    // indicator painter are set either way.
    if (Clt_DM1) {
        const TClt_DM1& dm = *Clt_DM1;
        view->setGridStyles({dm.Style_Content, dm.Style_ContentEven, dm.Style_ContentOdd, dm.Style_Header,
                             dm.Style_Selection, dm.Style_Footer, dm.Style_Group, dm.Style_GroupSummary,
                             dm.Style_Background});
    }
    view->setNoDataText(LocalizeText(NoDataText));
    view->setIndicatorPainter(DrawRowNumberIndicator);
}

bool DrawRowNumberIndicator(QPainter& painter, const ui::IndicatorCell& cell) {
    using Kind = ui::IndicatorCell::Kind;
    painter.fillRect(cell.rect, cell.background.isValid() ? cell.background : painter.background().color());
    const QRect inner = cell.rect.adjusted(1, 1, -1, -1);
    const bool marked = cell.kind == Kind::Row && cell.viewHasData && cell.selected;
    QFont font = painter.font();
    // Written for unmarked cells too, because the painter may still carry the bold font set for a
    // selected row.
    font.setBold(marked);
    painter.setFont(font);
    painter.setPen(marked ? Maroon : QColor(Qt::black));
    const QString text = cell.kind == Kind::Header ? QStringLiteral("序号")
                         : cell.kind == Kind::Row  ? QString::number(cell.row + 1)
                                                   : QString();
    painter.setBrush(Qt::NoBrush);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, text);
    return true;
}

// Called for every cell drawn: the value is written as text only for the fields it colours.
void CustomDrawAmountCell(const QString& field, const QVariant& value, ui::CellStyle& style) {
    // Field names match in any letter case; the test spares building a new string when the name is
    // already lower case.
    const QString name = field.isLower() ? field : field.toLower();
    const QColor* colour = boldColour(name);
    const bool greyZero = numericFields().contains(name) || name.contains(u"_smsqty");
    if (!colour && !greyZero)
        return;
    // Only the exact text "0" counts as zero: a numeric 0 reads so, the text "0.00" does not, and
    // an empty value counts as not zero. In qty, 12 comes out bold in QtyFontColor, while 0 turns
    // grey with its weight untouched.
    const bool zero = value.toString() == u"0";
    if (colour && !zero) {
        style.bold = true;
        style.foreground = *colour;
    }
    if (zero && greyZero)
        style.foreground = Gray;
}

void ClearGridSortOrder(ui::GridView* view) {
    view->clearSortOrder();
}

void FocusFirstGridRow(ui::GridView* view) {
    view->focusFirstRow();
}

void ShowActivityIndicator(ui::ActivityIndicator* indicator, bool flag) {
    indicator->setVisible(flag);
    flag ? indicator->start() : indicator->stop();
}

QString GridEditPropertiesClassName(int code) {
    return isEditorCode(code) ? QString::fromLatin1(EditorCodes[code].className) : QString();
}

ui::EditorKind EditorKindOfCode(int code) {
    return isEditorCode(code) ? EditorCodes[code].kind : ui::EditorKind::Text;
}

ui::SummaryKind SummaryKindOfCode(int code) {
    // The cast needs the SummaryKind values 0 to 5 to stay equal to the codes.
    return code >= 0 && code <= 5 ? static_cast<ui::SummaryKind>(code) : ui::SummaryKind::None;
}

ui::SummaryPosition SummaryPositionOfCode(int code) {
    return code == 1 ? ui::SummaryPosition::GroupRow : ui::SummaryPosition::Footer;
}

QString NumberDisplayFormat(NumberKind kind) {
    const NumberSettings k = numberSettings(kind);
    if (!k.decimals)
        return {};
    const bool separators = k.separators && *k.separators == 1;
    const int d = *k.decimals;
    // Settings 0 to 4 give fixed places: with separators, 2 gives "#,##0.00" and 0 gives "#,##0".
    // Any other value shows places only as needed, up to 10 for a price and 4 for the rest, so an
    // amount set to 5 without separators gives "#.####".
    if (d >= 0 && d <= 4) {
        const QString decimals = d > 0 ? QStringLiteral(".") + QString(d, u'0') : QString();
        return (separators ? QStringLiteral("#,##0") : QStringLiteral("0")) + decimals;
    }
    const QString optional =
        kind == NumberKind::Price ? QStringLiteral(".##########") : QStringLiteral(".####");
    return (separators ? QStringLiteral("#,##") : QStringLiteral("#")) + optional;
}

int NumberDecimalPlaces(NumberKind kind) {
    const NumberSettings k = numberSettings(kind);
    if (!k.decimals)
        return 0;
    const int d = *k.decimals;
    // The 10 and 4 match the optional places NumberDisplayFormat writes for a setting out of
    // range.
    return d >= 0 && d <= 4 ? d : (kind == NumberKind::Price ? 10 : 4);
}

QString KeptPlacesFormat(NumberKind kind, bool fixedPlaces) {
    const NumberSettings k = numberSettings(kind);
    const int places = NumberDecimalPlaces(kind);
    // A price whose places are shown as needed counts 10 here and so gets no fixed zeros.
    const int fixed = fixedPlaces && places <= 4 ? places : 0;
    const int shown = std::max(places, kind == NumberKind::Price ? StoredNumberDecimals : KeptNumberDecimals);
    const QString digits = k.separators && *k.separators == 1 ? QStringLiteral("#,##0") : QStringLiteral("0");
    // An amount set to 2 places with separators has fixed 2 and shown max(2, 6) = 6, giving
    // "#,##0.00####", or "#,##0.######" when `fixedPlaces` is false. A price at 2 places without
    // separators gives "0.00########".
    return shown > 0 ? digits + u'.' + QString(fixed, u'0') + QString(shown - fixed, u'#') : digits;
}

QString DisplayFormatOfCode(const QString& code) {
    // Whole numbers are grouped whatever the separator settings say.
    if (code == WholeNumberCode)
        return QStringLiteral("#,##0");
    if (code == u"x")
        return {};
    // A figure that rows add up to shows the places its number has beyond the settings'
    // (KeptPlacesFormat), so that the shown rows add up to the shown total whatever the settings were when
    // the rows were stored.
    const std::optional<NumberKind> kind = kindOfCode(code);
    // A code that names no kind is itself used as the format.
    if (!kind)
        return code;
    switch (*kind) {
    case NumberKind::Quantity:
    case NumberKind::Amount:
    case NumberKind::Weight:
    case NumberKind::Area:
        return KeptPlacesFormat(*kind);
    default:
        return NumberDisplayFormat(*kind);
    }
}

int DecimalPlacesOfCode(const QString& code, int configured) {
    if (code == WholeNumberCode)
        return 0;
    const std::optional<NumberKind> kind = kindOfCode(code);
    // Permille has no decimals setting to read, so it is treated like an unknown code.
    if (!kind || *kind == NumberKind::Permille)
        return configured;
    // Measures the settings' format, not the longer one DisplayFormatOfCode may give: for a
    // quantity at 2 places that is "0.00", not "0.00####".
    return ui::formatDecimals(NumberDisplayFormat(*kind));
}

QString GridConfigDisplayFormat(const db::MemTable& config) {
    const int field = config.fieldIndex(QStringLiteral("d_coldisplayformat"));
    // A missing column or no current row gives an empty format instead of a read at a negative
    // index.
    if (field < 0 || config.currentRow() < 0)
        return {};
    return DisplayFormatOfCode(config.value(field).toString());
}

namespace {

void applyFormat(ui::NumberBox* edit, int decimals, const QString& format) {
    edit->setDecimals(decimals);
    // Taken from the format itself, so the box and its format agree on grouping.
    edit->setGroupSeparatorShown(format.contains(u','));
    edit->setDisplayFormat(format);
}

} // namespace

void ApplyNumberFormatToEdit(NumberKind kind, ui::NumberBox* edit) {
    applyFormat(edit, NumberDecimalPlaces(kind), NumberDisplayFormat(kind));
}

void ApplyDisplayFormatToEdit(NumberKind kind, ui::NumberBox* edit) {
    applyFormat(edit, StoredNumberDecimals, NumberDisplayFormat(kind));
}

SqlCondition PeriodCondition(const QString& keyword, const QString& dateColumn) {
    struct Period {
        const char* interval;
        int distance;
    };
    static const QHash<QString, Period> periods = {
        {"今日", {"d", 0}},    {"昨日", {"d", 1}},   {"本周", {"ww", 0}}, {"上周", {"ww", 1}},
        {"本月", {"m", 0}},    {"上月", {"m", 1}},   {"本季", {"q", 0}},  {"上季", {"q", 1}},
        {"今年", {"yyyy", 0}}, {"去年", {"yyyy", 1}}};
    static const QHash<QString, int> states = {{"待审核", 0}, {"已审核", 1}, {"已作废", 2}};
    // The column name becomes part of the SQL text because it cannot be bound; only the distance
    // is a parameter. "上月" asks for datediff('m',column,date())=1, the calendar month before the
    // current one.
    if (const auto it = periods.constFind(keyword); it != periods.cend())
        return SqlCondition(
            QStringLiteral("datediff('%1',%2,date())=?").arg(QLatin1String(it->interval), dateColumn),
            {it->distance});
    // The state keywords test billstate and ignore `dateColumn`.
    if (const auto it = states.constFind(keyword); it != states.cend())
        return SqlCondition(QStringLiteral("billstate=?"), {it.value()});
    // An unknown keyword filters nothing, yet still leaves a condition that can be joined to
    // others.
    return SqlCondition(QStringLiteral("1=1"));
}

void SetPanelCheckBoxes(QWidget* panel, bool flag) {
    // Boxes nested in inner containers and subclasses of QCheckBox keep their state.
    for (QCheckBox* box : panel->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly))
        if (qstrcmp(box->metaObject()->className(), "QCheckBox") == 0)
            box->setChecked(flag);
}
