#pragma once

#include <QList>
#include <QString>

namespace ui {

// The in-place editor of a column, numbered as the column configuration numbers them.
enum class EditorKind {
    Text = 0,
    Image,
    CheckBox,
    ImageCombo,
    Currency,
    Popup,
    Date,
    Calculator,
    Combo,
    ProgressBar
};

enum class SummaryKind { Average = 0, Count, Maximum, Minimum, None, Sum };
enum class SummaryPosition { Footer = 0, GroupRow };

// A summary of a column's values, written with its display format; a format without digit placeholders
// ("合计") shows only its own text.
struct GridSummary {
    SummaryKind kind = SummaryKind::None;
    SummaryPosition position = SummaryPosition::Footer;
    QString format;
    bool isSet() const { return kind != SummaryKind::None; }
    friend bool operator==(const GridSummary&, const GridSummary&) = default;
};

inline constexpr int DefaultColumnWidth = 80;

// One configured column of a grid.
struct GridColumn {
    QString field;         // the data field it shows
    QString extraField;    // a further field the list's query fetches with it; "" none
    QString systemCaption; // the fixed caption
    QString caption;       // the caption shown in the header
    int width = DefaultColumnWidth;
    int order = 0;
    bool visible = true;
    EditorKind editor = EditorKind::Text;
    bool readOnly = false;
    int decimals = -1;     // decimal places of a number editor; -1 from the display format
    QString displayFormat; // "" the value as it stands
    GridSummary footer;
    GridSummary groupSummary;
    int popupControl = -1; // which pop-up panel a pop-up column opens; -1 none
    friend bool operator==(const GridColumn&, const GridColumn&) = default;
};

// A grid's column configuration: its columns in display order. Each GridView keeps its own copy.
struct GridColumnConfig {
    QList<GridColumn> columns;

    // The position of the column showing the field (without regard to case); -1 when there is none.
    int indexOfField(const QString& field) const;
    QList<GridColumn> visibleColumns() const;
    friend bool operator==(const GridColumnConfig&, const GridColumnConfig&) = default;
};

} // namespace ui
