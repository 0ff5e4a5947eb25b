#include "platform/ui/CaptionBuddies.h"

#include "platform/ui/PopupEdit.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

namespace ui {

namespace {

// The farthest a hand-placed box may stand from its caption.
constexpr int MaxGap = 60;

QWidget* firstBoxIn(QLayoutItem* item);

QWidget* firstBoxInLayout(QLayout* layout) {
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* box = firstBoxIn(layout->itemAt(i)))
            return box;
    return nullptr;
}

// A box itself, the first box of a nested layout, or the only box of a panel.
QWidget* firstBoxIn(QLayoutItem* item) {
    if (!item)
        return nullptr;
    if (QWidget* widget = item->widget()) {
        if (IsValueBox(widget))
            return widget;
        QWidget* only = nullptr;
        for (QWidget* child : widget->findChildren<QWidget*>()) {
            if (!IsValueBox(child) || IsValueBox(child->parentWidget()))
                continue;
            if (only)
                return nullptr;
            only = child;
        }
        return only;
    }
    if (QLayout* layout = item->layout())
        return firstBoxInLayout(layout);
    return nullptr;
}

// The layout that holds the widget directly, with the item's index there.
QLayout* holder(QLayout* layout, const QWidget* widget, int* index) {
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) {
            *index = i;
            return layout;
        }
        if (QLayout* found = holder(item->layout(), widget, index))
            return found;
    }
    return nullptr;
}

QWidget* boxInLayout(QLayout* layout, int index) {
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row, column, rows, columns;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        if (QWidget* right = firstBoxIn(grid->itemAtPosition(row, column + columns)))
            return right;
        return firstBoxIn(grid->itemAtPosition(row + rows, column));
    }
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        int row;
        QFormLayout::ItemRole role;
        form->getItemPosition(index, &row, &role);
        return role == QFormLayout::LabelRole ? firstBoxIn(form->itemAt(row, QFormLayout::FieldRole))
                                              : nullptr;
    }
    if (qobject_cast<QBoxLayout*>(layout)) {
        QLayoutItem* next = layout->itemAt(++index);
        while (next && next->spacerItem())
            next = layout->itemAt(++index);
        return firstBoxIn(next);
    }
    return nullptr;
}

// Among the caption's siblings, the box nearest to its right whose line meets the caption's middle.
QWidget* boxBeside(const QLabel* caption) {
    const QWidget* parent = caption->parentWidget();
    if (!parent)
        return nullptr;
    const QRect at = caption->geometry();
    QWidget* nearest = nullptr;
    int nearestGap = MaxGap + 1;
    for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!IsValueBox(sibling) || sibling->isWindow())
            continue;
        const QRect box = sibling->geometry();
        const int gap = box.left() - at.right() - 1;
        if (gap < -2 || gap >= nearestGap || box.top() > at.center().y() || box.bottom() < at.center().y())
            continue;
        nearest = sibling;
        nearestGap = gap;
    }
    return nearest;
}

bool isCaption(const QLabel* label) {
    if (label->buddy() || label->text().trimmed().isEmpty() || !label->pixmap().isNull())
        return false;
    return !label->openExternalLinks() && !label->text().contains(QLatin1String("<a "), Qt::CaseInsensitive);
}

QString plainCaption(const QLabel* label) {
    QString text = label->text();
    if (Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    return text.remove(QLatin1Char('&')).trimmed();
}

// Whether a label among the children of the parent has the box as its buddy.
bool labelledAmong(const QWidget* parent, const QWidget* box) {
    for (const QLabel* label :
         parent ? parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly) : QList<QLabel*>())
        if (label->buddy() == box)
            return true;
    return false;
}

// The line typed into inside an editable combo box takes the focus: it is named after the box's caption.
void nameComboLine(QWidget* box, const QString& caption) {
    auto* combo = qobject_cast<QComboBox*>(box);
    QLineEdit* line = combo ? combo->lineEdit() : nullptr;
    if (line && line->accessibleName().isEmpty() && !caption.isEmpty())
        line->setAccessibleName(caption);
}

// Whether a caption beside the box or beside the new caption already names it.
bool isNamed(const QWidget* box, const QLabel* caption) {
    return labelledAmong(box->parentWidget(), box) || labelledAmong(caption->parentWidget(), box);
}

} // namespace

bool IsValueBox(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget);
}

QWidget* CaptionedBox(const QLabel* caption) {
    const QWidget* parent = caption->parentWidget();
    if (!parent)
        return nullptr;
    int index = -1;
    if (QLayout* layout = holder(parent->layout(), caption, &index))
        return boxInLayout(layout, index);
    return boxBeside(caption);
}

void PairCaptions(QWidget* root) {
    QList<QLabel*> captions = root->findChildren<QLabel*>();
    if (auto* self = qobject_cast<QLabel*>(root))
        captions.prepend(self);
    for (QLabel* caption : captions) {
        if (!isCaption(caption))
            continue;
        QWidget* box = CaptionedBox(caption);
        if (!box || isNamed(box, caption))
            continue;
        caption->setBuddy(box);
        nameComboLine(box, plainCaption(caption));
        // The accessible label of a box is found among its siblings; a box in a panel of its own is named.
        if (box->parentWidget() != caption->parentWidget() && box->accessibleName().isEmpty())
            box->setAccessibleName(plainCaption(caption));
    }
}

void LabelNamedComboBoxes(QWidget* root) {
    QList<QWidget*> boxes;
    if (qobject_cast<QComboBox*>(root) || qobject_cast<PopupEdit*>(root))
        boxes << root;
    for (QComboBox* box : root->findChildren<QComboBox*>())
        boxes << box;
    for (PopupEdit* box : root->findChildren<PopupEdit*>())
        boxes << box;
    for (QWidget* box : boxes) {
        if (box->accessibleName().isEmpty() || !box->parentWidget() ||
            labelledAmong(box->parentWidget(), box))
            continue;
        auto* caption = new QLabel(box->accessibleName(), box->parentWidget());
        caption->setObjectName(QStringLiteral("accessibleCaption"));
        caption->setBuddy(box);
        caption->hide();
    }
    for (QWidget* box : boxes)
        nameComboLine(box, box->accessibleName());
}

} // namespace ui
