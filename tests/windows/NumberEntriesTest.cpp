// Every number entry of every window, found by its kind (ui::isNumberEntry) and not from a list, takes a
// number the same way by every hand: the first click into the box the window focused, a double click,
// select-all, Tab, a paste and a refused key; and every number cell a grid opens takes the typed number
// after the click into it.
#include "EveryWindow.h"

#include "platform/ui/GridView.h"
#include "platform/ui/NumberBox.h"
#include "platform/ui/NumberEntryRule.h"
#include "support/CaretPoint.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {

// What the entry holds, as its window reads it when the box is left.
double heldNumber(QWidget* entry) {
    if (auto* box = qobject_cast<ui::NumberBox*>(entry)) {
        box->interpretText();
        return box->exactValue();
    }
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(entry)) {
        spin->interpretText();
        return spin->value();
    }
    if (auto* spin = qobject_cast<QSpinBox*>(entry)) {
        spin->interpretText();
        return spin->value();
    }
    return ui::numberLineEdit(entry)->text().toDouble();
}

void showNumber(QWidget* entry, double value) {
    if (auto* box = qobject_cast<ui::NumberBox*>(entry))
        box->changeValue(value);
    else if (auto* spin = qobject_cast<QDoubleSpinBox*>(entry))
        spin->setValue(value);
    else if (auto* spin = qobject_cast<QSpinBox*>(entry))
        spin->setValue(int(value));
    else
        ui::numberLineEdit(entry)->setText(QString::number(value));
}

// The number the entry shows, without its prefix and unit.
QString wholeNumberText(QWidget* entry) {
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(entry))
        return spin->cleanText();
    if (auto* spin = qobject_cast<QSpinBox*>(entry))
        return spin->cleanText();
    return ui::numberLineEdit(entry)->text();
}

bool takesDecimals(QWidget* entry) {
    auto* spin = qobject_cast<QDoubleSpinBox*>(entry);
    return spin && spin->decimals() > 0;
}

// Whether the numbers the hands type (2 to 8) lie in the entry's range.
bool holdsTheTypedNumbers(QWidget* entry) {
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(entry))
        return spin->minimum() <= 2 && spin->maximum() >= 8;
    if (auto* spin = qobject_cast<QSpinBox*>(entry))
        return spin->minimum() <= 2 && spin->maximum() >= 8;
    return true;
}

enum class Hand { FirstClick, DoubleClick, SelectAll, Tab, PasteNumber, PasteMisgrouped, RefusedKey };

const std::pair<const char*, Hand> Hands[] = {
    {"first click into the box the window focused", Hand::FirstClick},
    {"double click", Hand::DoubleClick},
    {"select-all", Hand::SelectAll},
    {"Tab", Hand::Tab},
    {"paste of a number", Hand::PasteNumber},
    {"paste of misgrouped digits", Hand::PasteMisgrouped},
    {"refused keys", Hand::RefusedKey},
};

void clickAt(QLineEdit* edit, const QPoint& at) {
    QTest::mouseClick(edit, Qt::LeftButton, {}, at);
}
QPoint rightEnd(const QLineEdit* edit) {
    return QPoint(edit->width() - 3, edit->height() / 2);
}

// Runs the hand on the entry; what it then holds.
double byHand(QWidget* entry, Hand hand) {
    QLineEdit* edit = ui::numberLineEdit(entry);
    const double shown = hand == Hand::DoubleClick && takesDecimals(entry) ? 5.5 : 3;
    showNumber(entry, shown);
    // Each hand brings the focus afresh.
    entry->clearFocus();
    switch (hand) {
    case Hand::FirstClick:
        entry->setFocus(Qt::OtherFocusReason);
        // Where a click places the caret after the number: typing there would join it.
        clickAt(edit, rightEnd(edit));
        QTest::keyClicks(entry, QStringLiteral("2"));
        break;
    case Hand::DoubleClick:
        entry->setFocus(Qt::OtherFocusReason);
        clickAt(edit, rightEnd(edit));
        // Qt's word would end at the point.
        QTest::mouseDClick(edit, Qt::LeftButton, {}, kvxtest::caretPointBefore(edit, 1));
        EXPECT_EQ(edit->selectedText(), wholeNumberText(entry));
        QTest::keyClicks(entry, QStringLiteral("2"));
        break;
    case Hand::SelectAll:
        entry->setFocus(Qt::OtherFocusReason);
        clickAt(edit, rightEnd(edit));
        clickAt(edit, rightEnd(edit));
        QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(entry, QStringLiteral("2"));
        break;
    case Hand::Tab:
        entry->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(entry, QStringLiteral("2"));
        break;
    case Hand::PasteNumber:
    case Hand::PasteMisgrouped:
        entry->setFocus(Qt::TabFocusReason);
        QGuiApplication::clipboard()->setText(hand == Hand::PasteNumber ? QStringLiteral(" 8\n")
                                                                        : QStringLiteral("1,2,3"));
        QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
        break;
    case Hand::RefusedKey:
        entry->setFocus(Qt::TabFocusReason);
        QTest::keyClick(entry, Qt::Key_End);
        QTest::keyClicks(entry, QStringLiteral("x%,,"));
        break;
    }
    return heldNumber(entry);
}

double expectedAfter(Hand hand) {
    switch (hand) {
    case Hand::PasteNumber:
        return 8;
    case Hand::PasteMisgrouped:
    case Hand::RefusedKey:
        return 3;
    default:
        return 2;
    }
}

QString entryName(const QWidget* widget) {
    QStringList names;
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (!w->objectName().isEmpty())
            names.prepend(w->objectName());
    return names.join(u'/') + u'(' + QString::fromLatin1(widget->metaObject()->className()) + u')';
}

class NumberEntries : public kvxtest::EveryWindowTest {
protected:
    void look(QWidget* window) override {
        ui::InstallNumberEntryRule();
        QWidget* top = window->window();
        // A window a hand opened over it is a fault of the hand: named and closed, so the walk goes on.
        QTimer over;
        QObject::connect(&over, &QTimer::timeout, [top] {
            QWidget* opened = QApplication::activePopupWidget();
            if (!opened && QApplication::activeModalWidget() != top)
                opened = QApplication::activeModalWidget();
            if (!opened)
                return;
            ADD_FAILURE() << "opened " << opened->metaObject()->className() << " "
                          << opened->windowTitle().toStdString();
            if (auto* dialog = qobject_cast<QDialog*>(opened))
                dialog->reject();
            else
                opened->close();
        });
        over.start(300);
        for (QWidget* entry : top->findChildren<QWidget*>()) {
            if (!ui::isNumberEntry(entry) || !entry->isVisible() || !entry->isEnabled() ||
                entry->window() != top)
                continue;
            QLineEdit* edit = ui::numberLineEdit(entry);
            if (!edit || edit->isReadOnly() || !holdsTheTypedNumbers(entry) ||
                qobject_cast<QAbstractItemView*>(entry->parentWidget() ? entry->parentWidget()->parentWidget()
                                                                       : nullptr))
                continue;
            for (const auto& [name, hand] : Hands)
                EXPECT_EQ(byHand(entry, hand), expectedAfter(hand))
                    << entryName(entry).toStdString() << ", " << name;
        }
        for (ui::GridView* view : top->findChildren<ui::GridView*>())
            if (view->isVisible())
                lookAtNumberCells(view);
        // Rows changed by the hands are given up when the window closes.
        if (m_cellsTyped)
            messages.queueAnswer(ui::MessageAnswer::Yes);
    }

    // The number cells of the grid's first row: the editor the grid opens selects its number on the first
    // click into it, and the number typed after it is the cell's.
    void lookAtNumberCells(ui::GridView* view) {
        QAbstractItemModel* model = view->model();
        if (view->editTriggers() == QAbstractItemView::NoEditTriggers || model->rowCount() == 0)
            return;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex at = model->index(0, column);
            if (!(model->flags(at) & Qt::ItemIsEditable) || view->isColumnHidden(column))
                continue;
            view->setCurrentIndex(at);
            view->edit(at);
            QWidget* editor = QApplication::focusWidget();
            if (!ui::isNumberEntry(editor) || !view->isAncestorOf(editor))
                continue;
            QLineEdit* edit = ui::numberLineEdit(editor);
            m_cellsTyped = true;
            // A number the cell takes: a switch cell takes 0 or 1.
            const auto* box = qobject_cast<QDoubleSpinBox*>(editor);
            const int typed = box && box->maximum() < 2 ? 1 : 2;
            clickAt(edit, rightEnd(edit));
            QTest::keyClicks(editor, QString::number(typed));
            QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget*, editor));
            QMetaObject::invokeMethod(
                view, "closeEditor", Q_ARG(QWidget*, editor),
                Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
            EXPECT_EQ(model->data(model->index(0, column), Qt::EditRole).toDouble(), typed)
                << view->objectName().toStdString() << ", column "
                << model->headerData(column, Qt::Horizontal).toString().toStdString();
        }
    }

    bool m_cellsTyped = false;
};

TEST_P(NumberEntries, takeTheTypedNumberByEveryHand) {
    lookAtTheWindow();
}

INSTANTIATE_TEST_SUITE_P(, NumberEntries, ::testing::ValuesIn(kvxtest::EveryWindow()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
