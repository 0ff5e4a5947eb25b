#pragma once

class QWidget;

namespace ui {

// Names the one column of each tree under root whose header is hidden after the tree itself, so that an
// assistive client reading the tree's columns hears what a person sees beside it, not Qt's default "1".
void NameHiddenTreeColumns(QWidget* root);

} // namespace ui
