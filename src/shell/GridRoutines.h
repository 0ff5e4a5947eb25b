#pragma once

#include "core/SqlText.h"
#include "platform/ui/GridColumnConfig.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/IndicatorCell.h"

#include <QString>

class QPainter;
class QVariant;
class QWidget;

namespace db {
class MemTable;
}
namespace ui {
class ActivityIndicator;
class GridView;
class NumberBox;
} // namespace ui

// The shared routines every list, editor grid and picker applies to its grids.

// The data module's grid styles and the no-data text; also installs the row-number indicator.
void ApplyGridStyles(ui::GridView* view);
// The indicator painter: header "序号", each row its number from 1 (selected rows bold in maroon), the
// footer cell empty. Always draws the cell.
bool DrawRowNumberIndicator(QPainter& painter, const ui::IndicatorCell& cell);
// The cell styler of amount columns: qty, price, costprice and amt not "0" bold in their colours; "0" in a
// numeric column grey.
void CustomDrawAmountCell(const QString& field, const QVariant& value, ui::CellStyle& style);
void ClearGridSortOrder(ui::GridView* view);
// Focuses the view, scrolls to the top and focuses and selects the first row. Callers call it only when
// the view has rows.
void FocusFirstGridRow(ui::GridView* view);
void ShowActivityIndicator(ui::ActivityIndicator* indicator, bool flag);

// The editor-properties class name of an editor code (0 to 9), "" for any other code.
QString GridEditPropertiesClassName(int code);
// The in-place editor of an editor code; any other code is a text column.
ui::EditorKind EditorKindOfCode(int code);
// Codes outside the tables give no summary and the footer.
ui::SummaryKind SummaryKindOfCode(int code);
ui::SummaryPosition SummaryPositionOfCode(int code);

// The numeric kinds of the display formats, each written by its own settings (permille by none).
enum class NumberKind { Quantity = 0, Price = 1, Amount = 2, Ratio = 3, Area = 4, Permille = 5, Weight = 6 };
QString NumberDisplayFormat(NumberKind kind);
int NumberDecimalPlaces(NumberKind kind);
// The display format of a d_coldisplayformat code: a quantity, amount, weight or area written whole
// (KeptPlacesFormat), a price, ratio or permille as its settings give it.
QString DisplayFormatOfCode(const QString& code);
// The decimal places a number cell of a d_coldisplayformat code is typed with: those its settings show, so
// a cell takes every place it shows; `configured` for a code no setting writes.
int DecimalPlacesOfCode(const QString& code, int configured);
// The display format of the current row of a column-configuration table.
QString GridConfigDisplayFormat(const db::MemTable& config);
// A number box of a kind: its decimals (what may be typed) and its display format from the settings.
void ApplyNumberFormatToEdit(NumberKind kind, ui::NumberBox* edit);
// A calculator box given only the display format of a kind: it shows that format and takes as many decimals
// as the number column it is stored in keeps (StoredNumberDecimals).
void ApplyDisplayFormatToEdit(NumberKind kind, ui::NumberBox* edit);
// The decimals a number column keeps, those of the widest price format ("#.##########").
constexpr int StoredNumberDecimals = 10;
// The places a quantity, amount, weight or area may be stored with beyond those its settings show (amounts
// an earlier release kept at more places, places lowered since).
constexpr int KeptNumberDecimals = 6;
// The format of a kind's figure written whole: its settings' separators and places (none fixed with
// `fixedPlaces` false), and any further places the stored number has, up to StoredNumberDecimals for a
// price and KeptNumberDecimals for the others. Figures shown with it add up to their total as shown.
QString KeptPlacesFormat(NumberKind kind, bool fixedPlaces = true);

// The condition of a date-tree node over the date column (a column name of the program's own).
SqlCondition PeriodCondition(const QString& keyword, const QString& dateColumn);

// Ticks or clears every check box placed directly on the panel.
void SetPanelCheckBoxes(QWidget* panel, bool flag);
