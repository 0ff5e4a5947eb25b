/*
 * Replaces the captions of a window's labels with those configured in a column table, matching
 * each label's text against the system caption plus a full-width colon. A label's present text is
 * the lookup key, so the pass expects labels that still carry their system captions.
 */
#include "shell/LabelCaptions.h"

#include "platform/db/MemTable.h"

#include <QLabel>

namespace {

const QChar FullWidthColon(0xFF1A);

bool keepsItsCaption(const QString& name) {
    static const QStringList fixed = {"LB_UpdateLog", "LB_GoodsItem", "LB_BillTitle", "LB_RightMsg"};
    return fixed.contains(name) || name.contains(QStringLiteral("LB_Fixed"));
}

// The length includes the colon: four characters and the colon keep 9 points, five get 7, longer
// ones 6.
int fontSizeFor(const QString& caption) {
    return caption.size() <= 5 ? 9 : caption.size() == 6 ? 7 : 6;
}

void relabel(QLabel* label, const db::MemTable& config) {
    const QString caption = MapLabelCaption(config, label->text());
    label->setText(caption);
    QFont font = label->font();
    font.setPointSize(fontSizeFor(caption));
    label->setFont(font);
}

} // namespace

QString MapLabelCaption(const db::MemTable& config, const QString& labelText) {
    const int system = config.fieldIndex(QStringLiteral("d_colcaption"));
    const int shown = config.fieldIndex(QStringLiteral("m_colcaption"));
    if (system < 0 || shown < 0)
        return {};
    for (int r = 0; r < config.rowCount(); ++r)
        if (config.value(r, system).toString() + FullWidthColon == labelText)
            return config.value(r, shown).toString() + FullWidthColon;
    // Without a match the result is empty, and relabel then clears the label.
    return {};
}

void ApplyLabelCaptions(QWidget* container, const db::MemTable& config) {
    for (QObject* child : container->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        auto* label = qobject_cast<QLabel*>(widget);
        if (label && qstrcmp(label->metaObject()->className(), "QLabel") == 0) {
            // isHidden is true only for labels hidden themselves, so a window not yet shown is
            // still relabelled.
            if (!label->isHidden() && !keepsItsCaption(label->objectName()))
                relabel(label, config);
            continue;
        }
        ApplyLabelCaptions(widget, config);
    }
}
