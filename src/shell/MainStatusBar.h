#pragma once

#include <QStatusBar>

class QLabel;

// The main window's status bar: five text panels sharing the width 1 : 2 : 3 : 2 : 2 — state ("就绪"),
// program folder, today with weekday and lunar date, operator and role, web site. Panels 1 and 4 are
// clickable (hand cursor; panel 4 underlined). A text wider than its panel is shown shortened in the middle,
// whole in its tip.
class TMainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TMainStatusBar(QWidget* parent = nullptr);

    static constexpr int PanelCount = 5;
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);

signals:
    void panelClicked(int panel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFitting(int panel);

    QLabel* m_panels[PanelCount];
    QString m_texts[PanelCount];
};
