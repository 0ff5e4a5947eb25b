/*
 * Small builders for the editor dialogs: they make captions and text boxes, place them in a
 * four-column grid, fill empty initials and fit a picker into its pop-up panel.
 */
#include "shell/lists/EditorBoxes.h"

#include "core/Pinyin.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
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
        // The pair at index 3, for example, lands in row 1, its label in column 2 and its box in
        // column 3.
        grid->addWidget(pairs[i].first, i / 2, (i % 2) * 2);
        grid->addWidget(pairs[i].second, i / 2, (i % 2) * 2 + 1);
    }
}

void FillInitials(const QLineEdit* nameBox, QLineEdit* initialsBox) {
    if (initialsBox->text().isEmpty())
        initialsBox->setText(PinyinInitials(nameBox->text()));
}

// The panel must come without a layout, since Qt refuses a second one on the same widget.
void LayOutPickerPopup(QWidget* panel, QWidget* picker, int width, int height) {
    panel->hide();
    panel->resize(width, height);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picker);
}
