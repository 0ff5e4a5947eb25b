#include "shell/lists/EditorBoxes.h"

#include "core/Pinyin.h"
#include "platform/ui/PopupEdit.h"
#include "shell/CategoryTree.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

QLabel* NewBoxLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit* NewTextBox(QWidget* parent, const char* name, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    return edit;
}

void AddLabelPairs(QGridLayout* grid, const QList<std::pair<QLabel*, QWidget*>>& pairs) {
    for (int i = 0; i < pairs.size(); ++i) {
        grid->addWidget(pairs[i].first, i / 2, (i % 2) * 2);
        grid->addWidget(pairs[i].second, i / 2, (i % 2) * 2 + 1);
    }
}

void FillInitials(const QLineEdit* nameBox, QLineEdit* initialsBox) {
    if (initialsBox->text().isEmpty())
        initialsBox->setText(PinyinInitials(nameBox->text()));
}

void TakeTreeNode(const QTreeWidget* tree, ui::PopupEdit* box) {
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

void CloseTreePopup(ui::PopupEdit* box) {
    box->closeUp();
    box->setFocus(Qt::OtherFocusReason);
    box->end(false);
}

void LayOutTreePopup(QWidget* panel, QTreeWidget* tree, QToolButton* clear, QToolButton* close, int width,
                     int height) {
    panel->hide();
    panel->resize(width, height);
    tree->setObjectName(QStringLiteral("TreeView1"));
    tree->setHeaderHidden(true);
    tree->setToolTip(QStringLiteral("双击或回车选择类别......"));
    clear->setToolTip(QStringLiteral("清空已选数据"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(tree, 1);
    layout->addLayout(buttons);
}

void LayOutPickerPopup(QWidget* panel, QWidget* picker, int width, int height) {
    panel->hide();
    panel->resize(width, height);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picker);
}
