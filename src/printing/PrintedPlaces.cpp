#include "printing/PrintedPlaces.h"

#include "platform/report/Report.h"
#include "platform/report/TextObject.h"
#include "shell/GridRoutines.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// The print fields of each kind of figure.
struct FieldKind {
    const char* field;
    NumberKind kind;
    bool fixedPlaces; // false: the places it has, none fixed (a priced quantity may be a weight or an area)
};
constexpr FieldKind FieldKinds[] = {
    {"数量", NumberKind::Quantity, true},      {"总数量", NumberKind::Quantity, true},
    {"计价数量", NumberKind::Quantity, false}, {"合计参数1", NumberKind::Quantity, true},
    {"单价", NumberKind::Price, true},         {"折后单价", NumberKind::Price, true},
    {"成本价", NumberKind::Price, true},       {"金额", NumberKind::Amount, true},
    {"税额", NumberKind::Amount, true},        {"总金额", NumberKind::Amount, true},
    {"总税额", NumberKind::Amount, true},      {"成本金额", NumberKind::Amount, true},
    {"产品单重", NumberKind::Weight, true},    {"产品总重", NumberKind::Weight, true},
    {"总重量", NumberKind::Weight, true},      {"产品面积", NumberKind::Area, true},
    {"产品总面积", NumberKind::Area, true},    {"总面积", NumberKind::Area, true},
};

// The number patterns the program's samples have shipped with; any other is the shop's own.
bool shippedPattern(const QString& pattern) {
    static const QSet<QString> shipped = {"#,##0.##",   "#,##0.00",     "#,##0.00##", "0.00",
                                          "#,##0.####", "#,##0.######", "0.00##"};
    return shipped.contains(pattern);
}

// The one print field a text shows, as "[ds."field"]" or "[SUM(<ds."field">,Band)]", beside words; "" for
// a text with no field or more than one expression.
QString shownField(const QString& text) {
    static const QRegularExpression field(
        QString::fromLatin1(R"re(\[\s*(?:SUM\(\s*<)?\s*\w+\."([^"]+)"\s*(?:>\s*(?:,\s*\w+\s*)?\))?\s*\])re"));
    const QRegularExpressionMatch m = field.match(text);
    if (!m.hasMatch() || text.count(u'[') != 1)
        return {};
    return m.captured(1);
}

void applyPlaces(report::TextObject& text) {
    if (text.format.kind != report::DisplayFormat::Kind::Number || !shippedPattern(text.format.pattern))
        return;
    const QString pattern = PrintedPattern(shownField(text.text));
    if (!pattern.isEmpty())
        text.format.pattern = pattern;
}

} // namespace

QString PrintedPattern(const QString& field) {
    for (const FieldKind& f : FieldKinds)
        if (field == QString::fromUtf8(f.field))
            return KeptPlacesFormat(f.kind, f.fixedPlaces);
    return {};
}

void ApplyPrintedPlaces(report::Report& report) {
    for (report::ReportPage& page : report.reportTemplate().pages)
        for (report::Band& band : page.bands)
            for (const auto& object : band.objects)
                if (object->kind() == report::ObjectKind::Text)
                    applyPlaces(static_cast<report::TextObject&>(*object));
}
