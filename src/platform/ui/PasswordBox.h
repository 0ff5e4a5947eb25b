#pragma once

class QLineEdit;

namespace ui {

// Makes the box a password box whose typed characters show as "*" (the box's style sheet is this one).
void showAsPassword(QLineEdit* box);

} // namespace ui
