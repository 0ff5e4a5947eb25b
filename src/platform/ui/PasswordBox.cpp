/*
 * Masks typed text; the mask character is a style hint, hence the style sheet.
 */
#include "platform/ui/PasswordBox.h"

#include <QLineEdit>

namespace ui {

void showAsPassword(QLineEdit* box) {
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
}

} // namespace ui
