#pragma once

#include <QTimer>
#include <QWidget>

namespace ui {

// A spinning ring of sectors that shows that work is going on.
class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ActivityIndicator(QWidget* parent = nullptr);

    void start();
    void stop();
    bool isAnimating() const { return m_timer.isActive(); }
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void advance();

    QTimer m_timer;
    int m_step = 0;
};

} // namespace ui
