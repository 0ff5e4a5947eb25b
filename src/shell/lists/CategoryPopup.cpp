#include "shell/lists/CategoryPopup.h"

#include "platform/ui/PopupEdit.h"
#include "shell/CategoryTree.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

void takeCategoryNode(const QTreeWidget* tree, ui::PopupEdit* box) {
    if (const QTreeWidgetItem* node = tree->currentItem(); node && node->isSelected()) {
        const NODEDATA data = NodeData(node);
        if (data.id > 0) {
            box->setTag(data.id);
            box->setText(data.name);
        } else {
            box->clearValue();
        }
    }
    box->closeUp();
}

void closeCategoryPopup(ui::PopupEdit* box) {
    box->closeUp();
    box->setFocus(Qt::OtherFocusReason);
    box->end(false);
}

void layOutCategoryPopup(const CategoryPopupParts& parts, int width, int height) {
    parts.panel->hide();
    parts.panel->resize(width, height);
    parts.tree->setObjectName(QStringLiteral("TreeView1"));
    parts.tree->setHeaderHidden(true);
    parts.tree->setToolTip(QStringLiteral("双击或回车选择类别......"));
    parts.clear->setToolTip(QStringLiteral("清空已选数据"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(parts.clear);
    buttons->addStretch();
    buttons->addWidget(parts.close);
    auto* layout = new QVBoxLayout(parts.panel);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(parts.tree, 1);
    layout->addLayout(buttons);
}

// Enter in the tree takes the node as a double click does.
class EnterTakesNode : public QObject {
public:
    EnterTakesNode(QTreeWidget* tree, std::function<void()> take) : QObject(tree), m_take(std::move(take)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        m_take();
        return true;
    }

private:
    std::function<void()> m_take;
};

} // namespace

void ConnectCategoryPopup(ui::PopupEdit* box, const CategoryPopupParts& parts, QWidget* next, int width,
                          int height) {
    layOutCategoryPopup(parts, width, height);
    box->setPopupPanel(parts.panel);
    QTreeWidget* tree = parts.tree;
    const QPointer<QWidget> following(next);
    const auto take = [tree, box, following] {
        takeCategoryNode(tree, box);
        if (following)
            following->setFocus(Qt::OtherFocusReason);
    };
    tree->installEventFilter(new EnterTakesNode(tree, take));
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, box, take);
    QObject::connect(parts.clear, &QToolButton::clicked, box, [box] {
        box->clearValue();
        closeCategoryPopup(box);
    });
    QObject::connect(parts.close, &QToolButton::clicked, box, [box] { closeCategoryPopup(box); });
}
