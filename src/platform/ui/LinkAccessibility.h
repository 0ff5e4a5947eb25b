#pragma once

class QTextBrowser;

namespace ui {

// Shows the links of a read-only page to assistive clients: the browser's accessible children are its
// links, in page order, each with the role of a link, the link's text as its name and a press action that
// follows it (the browser's anchorClicked); the link Tab moves to is told focused. The page itself stays the
// browser's.
void ExposeLinks(QTextBrowser* browser);

} // namespace ui
