#include "core/ui/EnterMovesFocus.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace {

class EnterFilter : public QObject {
public:
    EnterFilter(const QList<QWidget*>& chain) : QObject(chain.constFirst()), m_chain(chain) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        const qsizetype at = m_chain.indexOf(static_cast<QWidget*>(watched));
        if (at < 0 || at + 1 >= m_chain.size())
            return false;
        QWidget* next = m_chain[at + 1];
        next->setFocus(Qt::TabFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(next))
            edit->end(false);
        return true;
    }

private:
    QList<QWidget*> m_chain;
};

} // namespace

void EnterMovesFocus(const QList<QWidget*>& chain) {
    if (chain.size() < 2)
        return;
    auto* filter = new EnterFilter(chain);
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        chain[i]->installEventFilter(filter);
}
