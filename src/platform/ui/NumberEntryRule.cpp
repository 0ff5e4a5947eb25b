#include "platform/ui/NumberEntryRule.h"

#include "platform/ui/ApplicationFilter.h"

#include "platform/ui/NumberBox.h"
#include "platform/ui/NumberText.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QDropEvent>
#include <QFocusEvent>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>
#include <QToolTip>
#include <functional>

namespace ui {

namespace {

bool isNumberSpinBox(const QWidget* widget) {
    return qobject_cast<const QSpinBox*>(widget) || qobject_cast<const QDoubleSpinBox*>(widget);
}

// The number entry an event to the widget goes to: the box itself, or the box whose line edit it is.
QWidget* entryOf(QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (isNumberEntry(widget))
        return widget;
    if (qobject_cast<QLineEdit*>(widget) && isNumberSpinBox(widget->parentWidget()))
        return widget->parentWidget();
    return nullptr;
}

// The whole number: a box's number without its prefix and suffix, a line edit's text.
void selectWholeNumber(QWidget* entry) {
    if (auto* box = qobject_cast<QAbstractSpinBox*>(entry))
        box->selectAll();
    else if (auto* edit = qobject_cast<QLineEdit*>(entry))
        edit->selectAll();
}

void sayRefusal(QWidget* entry, const QString& reason) {
    if (auto* box = qobject_cast<NumberBox*>(entry))
        box->sayRefusal(reason);
    else
        QToolTip::showText(entry->mapToGlobal(QPoint(0, entry->height())), reason, entry);
}

// Runs `show` once no mouse button is down: a tip is hidden by the release of the button that moved the
// focus, as by the move itself.
class AfterButtonsUp : public QObject {
public:
    static void run(std::function<void()> show) {
        if (QGuiApplication::mouseButtons() == Qt::NoButton) {
            show();
            return;
        }
        qApp->installEventFilter(new AfterButtonsUp(std::move(show)));
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease && !m_done) {
            m_done = true;
            QTimer::singleShot(0, qApp, m_show);
            deleteLater();
        }
        return false;
    }

private:
    explicit AfterButtonsUp(std::function<void()> show) : QObject(qApp), m_show(std::move(show)) {}

    std::function<void()> m_show;
    bool m_done = false;
};

// A tip shown while the focus moves is hidden by the move itself: this one is shown once the key or the
// click that moved it (or Enter) is done.
void sayRefusalAfterTheKey(QWidget* entry, const QString& reason) {
    const QPoint at = entry->mapToGlobal(QPoint(0, entry->height()));
    QTimer::singleShot(0, [entry = QPointer<QWidget>(entry), at, reason] {
        AfterButtonsUp::run([entry, at, reason] {
            if (entry && entry->isVisible())
                sayRefusal(entry, reason);
            else // a grid's editor, closed as the focus left it
                QToolTip::showText(at, reason);
        });
    });
}

bool isNumberBox(const QWidget* entry) {
    return qobject_cast<const NumberBox*>(entry) != nullptr;
}

// Puts the number a pasted or dropped text reads as in place of the selection; the box's validation then
// takes or refuses it as it does a typed number.
void pasteNumber(QWidget* entry, const QString& text) {
    QLineEdit* edit = numberLineEdit(entry);
    if (!edit || edit->isReadOnly())
        return;
    const std::optional<QString> number = plainNumberText(text, entry->locale());
    if (!number) {
        sayRefusal(entry, QStringLiteral("粘贴的内容不是有效的数字！"));
        return;
    }
    edit->insert(*number);
}

// The paste of an entry's context menu pastes by the rule too.
void pasteByTheRule(QMenu* menu) {
    QWidget* entry = entryOf(menu->parentWidget());
    QLineEdit* edit = entry ? numberLineEdit(entry) : nullptr;
    if (!edit)
        return;
    // The line edit's own paste item: named so by Qt, or by its text.
    const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String("edit-paste") || action->text().startsWith(pasteText))
            paste = action;
    if (!paste || paste->property("numberPaste").toBool())
        return;
    // Whatever way Qt connected the item to the line edit's paste.
    QObject::disconnect(paste, nullptr, edit, nullptr);
    QObject::connect(paste, &QAction::triggered, entry,
                     [entry] { pasteNumber(entry, QGuiApplication::clipboard()->text()); });
    paste->setProperty("numberPaste", true);
}

bool isPasteKey(const QKeyEvent* key) {
    return key->matches(QKeySequence::Paste) ||
           (key->key() == Qt::Key_Insert && key->modifiers() == Qt::ShiftModifier);
}

class NumberEntryFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::KeyPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Drop:
            break;
        case QEvent::Show:
            if (auto* menu = qobject_cast<QMenu*>(watched))
                pasteByTheRule(menu);
            return false;
        default:
            return false;
        }
        QWidget* entry = entryOf(watched);
        if (!entry)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            // Whatever brought the focus. The focus of a box comes to the box, not to its line edit.
            if (watched != entry)
                return false;
            m_armed = entry;
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason || m_held != entry)
                holdAtFocus(entry);
            return false;
        case QEvent::FocusOut:
            if (watched != entry)
                return false;
            if (m_armed == entry)
                m_armed = nullptr;
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                goBackFromUnfinishedNumber(entry);
            return false;
        case QEvent::KeyPress: {
            if (m_armed == entry)
                m_armed = nullptr;
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Enter takes the number as the focus leaving does; what it took is then held.
                goBackFromUnfinishedNumber(entry);
                QTimer::singleShot(0, this, [this, box = QPointer<QWidget>(entry)] {
                    if (box && m_held == box)
                        holdAtFocus(box);
                });
                return false;
            }
            if (!isPasteKey(key))
                return false;
            pasteNumber(entry, QGuiApplication::clipboard()->text());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            QLineEdit* edit = numberLineEdit(entry);
            if (watched != edit)
                return false;
            if (mouse->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
                pasteNumber(entry, QGuiApplication::clipboard()->text(QClipboard::Selection));
                return true;
            }
            if (mouse->button() == Qt::LeftButton && m_armed == entry) {
                m_armed = nullptr;
                // A drag that selected part of the number keeps its selection.
                if (!edit->hasSelectedText())
                    selectWholeNumber(entry);
            }
            return false;
        }
        case QEvent::MouseButtonDblClick:
            if (watched != numberLineEdit(entry) ||
                static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return false;
            selectWholeNumber(entry);
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (watched != numberLineEdit(entry) || !drop->mimeData()->hasText())
                return false;
            if (plainNumberText(drop->mimeData()->text(), entry->locale()))
                return false;
            sayRefusal(entry, QStringLiteral("拖放的内容不是有效的数字！"));
            drop->ignore();
            return true;
        }
        default:
            return false;
        }
    }

private:
    // A box left over a text that reads as no number ("1,23", "1,2,3", "-") goes back to the number it
    // held when it got the focus, and says so. Qt's own box has by then taken "1,23" as 123 while it was
    // typed; the program's box never took it, and Qt puts its number back as the focus leaves.
    void goBackFromUnfinishedNumber(QWidget* entry) {
        auto* box = qobject_cast<QAbstractSpinBox*>(entry);
        if (!box || box->isReadOnly() || m_held != box || box->text() == m_heldText)
            return;
        const QString typed = box->property("cleanText").toString().trimmed();
        if (typed.isEmpty() || plainNumberText(typed, box->locale()))
            return;
        if (!isNumberBox(box) && m_heldValue.isValid())
            box->setProperty("value", m_heldValue);
        sayRefusalAfterTheKey(box, QStringLiteral("“%1”不是完整的数字，已恢复原来的数值！").arg(typed));
    }

    void holdAtFocus(QWidget* entry) {
        m_held = entry;
        m_heldValue = entry->property("value");
        auto* box = qobject_cast<QAbstractSpinBox*>(entry);
        m_heldText = box ? box->text() : QString();
    }

    // The entry whose first click since it got the focus is still to come.
    QPointer<QWidget> m_armed;
    // The entry that has the focus, and the number and text it held when it got it.
    QPointer<QWidget> m_held;
    QVariant m_heldValue;
    QString m_heldText;
};

} // namespace

bool isNumberEntry(const QWidget* widget) {
    if (!widget)
        return false;
    if (isNumberSpinBox(widget))
        return true;
    const auto* edit = qobject_cast<const QLineEdit*>(widget);
    if (!edit || isNumberSpinBox(edit->parentWidget()))
        return false;
    const QValidator* validator = edit->validator();
    return qobject_cast<const NumberTextValidator*>(validator) ||
           qobject_cast<const QIntValidator*>(validator) || qobject_cast<const QDoubleValidator*>(validator);
}

QLineEdit* numberLineEdit(QWidget* entry) {
    if (auto* edit = qobject_cast<QLineEdit*>(entry))
        return edit;
    return entry->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

void InstallNumberEntryRule() {
    InstallApplicationFilterOnce<NumberEntryFilter>();
}

} // namespace ui
