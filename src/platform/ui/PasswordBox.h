#pragma once

class QLineEdit;

namespace ui {

// Makes the box a password box whose typed characters show as "*".
void showAsPassword(QLineEdit* box);

} // namespace ui
