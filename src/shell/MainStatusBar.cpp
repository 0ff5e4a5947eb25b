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
        m_panels[i] = label;
    }
    for (int clickable : {1, 4}) {
        m_panels[clickable]->setCursor(Qt::PointingHandCursor);
        m_panels[clickable]->installEventFilter(this);
    }
    QFont underlined = m_panels[4]->font();
    underlined.setUnderline(true);
    m_panels[4]->setFont(underlined);
    m_panels[0]->setText(QStringLiteral("就绪"));
}

QString TMainStatusBar::panelText(int panel) const {
    return m_panels[panel]->text();
}

void TMainStatusBar::setPanelText(int panel, const QString& text) {
    m_panels[panel]->setText(text);
    m_panels[panel]->setToolTip(text);
}

bool TMainStatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < PanelCount; ++i)
            if (watched == m_panels[i])
                emit panelClicked(i);
    }
    return QStatusBar::eventFilter(watched, event);
}
