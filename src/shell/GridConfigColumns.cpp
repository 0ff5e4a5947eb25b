#include "shell/GridConfigColumns.h"

#include "platform/db/MemTable.h"
#include "shell/GridRoutines.h"

namespace {

// A value of the row, or an invalid one when the rows have no such field.
class ConfigRow {
public:
    ConfigRow(const db::MemTable& rows, int row) : m_rows(rows), m_row(row) {}
    QVariant value(const char* field) const {
        const int f = m_rows.fieldIndex(QLatin1String(field));
        return f < 0 ? QVariant() : m_rows.value(m_row, f);
    }
    QString text(const char* field) const { return value(field).toString(); }
    int number(const char* field, int fallback = 0) const {
        bool ok = false;
        const int n = value(field).toInt(&ok);
        return ok ? n : fallback;
    }
    bool flag(const char* field) const { return number(field) != 0; }

private:
    const db::MemTable& m_rows;
    int m_row;
};

ui::GridSummary summary(const ConfigRow& row, const char* on, const char* kind, const char* position,
                        const QString& format) {
    if (!row.flag(on))
        return {};
    return {SummaryKindOfCode(row.number(kind, -1)), SummaryPositionOfCode(row.number(position)), format};
}

ui::GridColumn columnOf(const ConfigRow& row) {
    ui::GridColumn c;
    c.field = row.text("s_truecolname");
    c.extraField = row.text("s_bycolname");
    c.systemCaption = row.text("d_colcaption");
    c.caption = row.text("m_colcaption");
    const int width = row.number("m_colwidth");
    c.width = width > 0 ? width : ui::DefaultColumnWidth;
    c.order = row.number("m_colno");
    c.visible = row.number("m_showflag", 1) == 1;
    c.editor = EditorKindOfCode(row.number("d_colproperties"));
    c.readOnly = row.flag("d_readonly");
    const QString code = row.text("d_coldisplayformat");
    const QString format = DisplayFormatOfCode(code);
    if (c.editor == ui::EditorKind::Currency) {
        c.decimals = DecimalPlacesOfCode(
            code, row.value("d_decimalplaces").isNull() ? -1 : row.number("d_decimalplaces"));
        c.displayFormat = format;
    } else if (c.editor == ui::EditorKind::Calculator) {
        c.displayFormat = format;
    }
    if (c.editor == ui::EditorKind::Popup) {
        const int control = row.number("d_popupcontrolflag", -1);
        c.popupControl = control == 0 || control == 1 ? control : -1;
    }
    c.footer = summary(row, "d_footer", "d_totalfooterkind", "d_totalfooterposition", format);
    c.groupSummary = summary(row, "d_groupfooter", "d_groupfooterkind", "d_groupfooterposition", format);
    return c;
}

} // namespace

ui::GridColumnConfig GridColumnsFromConfig(const db::MemTable& rows, int labelColumn) {
    ui::GridColumnConfig config;
    for (int r = 0; rows.isActive() && r < rows.rowCount(); ++r) {
        config.columns.append(columnOf(ConfigRow(rows, r)));
        if (r == labelColumn && !config.columns.back().footer.isSet())
            config.columns.back().footer = {ui::SummaryKind::Count, ui::SummaryPosition::Footer,
                                            QStringLiteral("合计")};
    }
    return config;
}
