#include "shell/MainStatusBar.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {
constexpr int Stretch[TMainStatusBar::PanelCount] = {1, 2, 3, 2, 2};
}

TMainStatusBar::TMainStatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    setStyleSheet(QStringLiteral("QStatusBar { background: #dfe9f5; border-top: 1px solid #8db2e3; }"
                                 "QStatusBar::item { border: none; border-right: 1px solid #a9c3e4; }"
                                 "QLabel { color: #15428b; padding: 0 4px; }"));
    for (int i = 0; i < PanelCount; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Panel%1").arg(i));
        // Ignored: the panels keep their shares of the width whatever their texts are.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        addWidget(label, Stretch[i]);
        label->installEventFilter(this);
        m_panels[i] = label;
    }
    for (int clickable : {1, 4})
        m_panels[clickable]->setCursor(Qt::PointingHandCursor);
    QFont underlined = m_panels[4]->font();
    underlined.setUnderline(true);
    m_panels[4]->setFont(underlined);
    setPanelText(0, QStringLiteral("就绪"));
}

QString TMainStatusBar::panelText(int panel) const {
    return m_texts[panel];
}

void TMainStatusBar::setPanelText(int panel, const QString& text) {
    m_texts[panel] = text;
    m_panels[panel]->setToolTip(text);
    showFitting(panel);
}

void TMainStatusBar::showFitting(int panel) {
    QLabel* label = m_panels[panel];
    label->setText(m_texts[panel]);
    // What the label needs around its text (the style's padding) is not text room.
    const QFontMetrics metrics = label->fontMetrics();
    const int around = label->sizeHint().width() - metrics.horizontalAdvance(m_texts[panel]);
    const int room = label->width() - around;
    if (room > 0 && metrics.horizontalAdvance(m_texts[panel]) > room)
        label->setText(metrics.elidedText(m_texts[panel], Qt::ElideMiddle, room));
}

bool TMainStatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)
        for (int i = 0; i < PanelCount; ++i)
            if (watched == m_panels[i])
                showFitting(i);
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < PanelCount; ++i)
            if (watched == m_panels[i])
                emit panelClicked(i);
    }
    return QStatusBar::eventFilter(watched, event);
}
