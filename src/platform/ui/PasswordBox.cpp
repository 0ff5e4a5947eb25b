#include "platform/ui/PasswordBox.h"

#include <QLineEdit>

namespace ui {

void showAsPassword(QLineEdit* box) {
    box->setEchoMode(QLineEdit::Password);
    // A rule of its own after any the box has ("*" is character 42).
    box->setStyleSheet(box->styleSheet() +
                       QStringLiteral("\nQLineEdit { lineedit-password-character: 42; }"));
}

} // namespace ui
