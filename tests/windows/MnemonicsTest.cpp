// Keys do what they show: in every window, on every page, no two commands shown share the letter of their
// Alt key, so that Alt and the letter runs the command instead of only moving the focus between them.
#include "EveryWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QKeySequence>

namespace {

class Mnemonics : public kvxtest::EveryWindowTest {
protected:
    void look(QWidget* window) override;
};

void Mnemonics::look(QWidget* window) {
    QStringList shared;
    kvxtest::ForEveryPage(window, [&] {
        QHash<QKeySequence, QString> byKey;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            const QKeySequence key = QKeySequence::mnemonic(button->text());
            if (key.isEmpty() || !button->isVisible() || !button->isEnabled())
                continue;
            const QString caption = QString(button->text()).remove(u'&');
            if (byKey.contains(key) && byKey.value(key) != caption)
                shared << key.toString() + QStringLiteral(": ") + byKey.value(key) + QStringLiteral(", ") +
                              caption;
            byKey.insert(key, caption);
        }
    });
    shared.removeDuplicates();
    EXPECT_TRUE(shared.isEmpty()) << shared.join(QStringLiteral("; ")).toStdString();
}

TEST_P(Mnemonics, noTwoCommandsShownShareTheirAltKey) {
    lookAtTheWindow();
}

INSTANTIATE_TEST_SUITE_P(, Mnemonics, ::testing::ValuesIn(kvxtest::EveryWindow()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
