#pragma once

#include "core/MySyncProcedure.h"
#include "core/ScopedStep.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <memory>
#include <type_traits>

// What a worker body sees of its window. The body runs on its own thread and never touches the
// window itself: it hands each UI step over with sync(), which runs the step on the UI thread,
// waits for it and raises its exception again on the worker. Steps are skipped once the window is
// destroyed.
template <class Window> class Worker {
public:
    static constexpr bool Watched = std::is_base_of_v<QObject, Window>;

    // Made on the UI thread, while the window exists.
    explicit Worker(Window* window) : m_window(window), m_gone(std::make_shared<Watch>()) {
        if constexpr (Watched) {
            m_guard = window;
            m_gone->connection =
                QObject::connect(window, &QObject::destroyed, [flag = m_gone->flag] { *flag = true; });
        }
    }

    // The step step(window, values...); step is a member function of the window or a callable
    // taking the window first. The values are copied as they are now.
    template <class Step, class... Values> TMySyncProcedure step(Step what, Values&&... values) const {
        auto call =
            syncdetail::BindCall(m_window, what, std::decay_t<Values>(std::forward<Values>(values))...);
        if constexpr (Watched)
            return TMySyncProcedure(m_guard, std::move(call));
        else
            return TMySyncProcedure(std::move(call));
    }

    // Runs the step on the UI thread and waits for it. Returns whether it ran.
    template <class Step, class... Values> bool sync(Step what, Values&&... values) const {
        return Synchronize(step(what, std::forward<Values>(values)...));
    }

    // Runs enter now and leave when the returned guard goes out of scope, also when the job throws.
    template <class Enter, class Leave> [[nodiscard]] ScopedStep during(Enter enter, Leave leave) const {
        ScopedStep guard([last = step(leave)] { Synchronize(last); });
        sync(enter);
        return guard;
    }

    // The usual wait step: method(true, text, extra...) now, method(false, "", extra...) at the end.
    template <class Method, class... Extra>
    [[nodiscard]] ScopedStep waitStep(Method method, const QString& text, Extra... extra) const {
        return during([=](Window& w) { std::invoke(method, w, true, text, extra...); },
                      [=](Window& w) { std::invoke(method, w, false, QString(), extra...); });
    }

    // True once the window is destroyed; a long job checks it to stop early.
    bool windowGone() const { return *m_gone->flag; }

private:
    struct Watch {
        std::shared_ptr<std::atomic<bool>> flag = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::Connection connection;
        ~Watch() { QObject::disconnect(connection); }
    };

    Window* m_window;
    QPointer<QObject> m_guard;
    std::shared_ptr<Watch> m_gone;
};
