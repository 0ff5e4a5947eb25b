#pragma once

#include <functional>

class QWidget;

namespace ui {

// The next (or, with next false, the previous) control along the focus chain from `from` that Tab stops at
// as Qt's own step does (in from's window, shown, enabled, taking Tab focus, no focus proxy) and that
// passOver does not rule out; none once the chain has come back to `from`.
QWidget* NextTabStop(QWidget* from, bool next, const std::function<bool(const QWidget*)>& passOver = {});

} // namespace ui
