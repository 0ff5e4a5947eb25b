#pragma once

class QWidget;

namespace ui {

// Names what a person reads on a tab for an assistive client: each tab widget in the window without a name
// of its own is named after its tabs' captions, and a page's unnamed views (a tree, a list, a scroll area)
// after its tab's caption.
void NameTabPages(QWidget* window);

} // namespace ui
