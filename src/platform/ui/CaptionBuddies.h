#pragma once

class QLabel;
class QWidget;

namespace ui {

// True for a widget a value is typed or picked into: a line, a text area, a combo or a spin box.
bool IsValueBox(const QWidget* widget);

// The box a caption names: in the caption's layout the cell to its right (else the one below it), the next
// item of a box layout or the field of a form row, a nested layout giving its first box; for a caption
// placed by hand, the nearest box to its right on the same line. Null when there is none.
QWidget* CaptionedBox(const QLabel* caption);

// Makes each caption under root (a label with text, no picture, no link and no buddy yet) the buddy of
// the box it names, so the box carries the caption as its accessible name or label. A box already named
// by another caption keeps it. A box inside a panel of its own gets the caption as its accessible name, and
// the line inside an editable combo box is named after it.
void PairCaptions(QWidget* root);

// Gives each combo box at or under root (Qt's and the picker boxes, read as combo boxes) that is named in
// code (its accessible name set) and that no caption labels a hidden caption of that name as its label. On
// Linux Qt tells an assistive client a combo box's current item as its name and its name through a
// labelled-by relation, which only a label whose buddy it is makes; a combo box captioned by a check box or
// by nothing would be read as its value alone. The line inside an editable combo box is named after the box's
// caption.
void LabelNamedComboBoxes(QWidget* root);

} // namespace ui
