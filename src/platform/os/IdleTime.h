#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <optional>

namespace os {

// The time since the user last pressed a key or moved or clicked the mouse anywhere on the desktop,
// from the X screen-saver extension; nothing when the program does not run on an X display that has
// the extension (or was built without it).
std::optional<qint64> desktopIdleMilliseconds();

// The time since the program's own last input event: a filter on the application object sees every
// key, mouse, wheel and touch event of every window. The stand-in where the desktop does not tell.
class InputIdleTracker : public QObject {
    Q_OBJECT
public:
    // Watches the running application object from now on; the clock starts now.
    explicit InputIdleTracker(QObject* parent = nullptr);
    ~InputIdleTracker() override;

    qint64 idleMilliseconds() const { return m_sinceInput.elapsed(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QElapsedTimer m_sinceInput;
};

} // namespace os
