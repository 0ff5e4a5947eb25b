#include "core/MySyncProcedure.h"

#include <QCoreApplication>
#include <QThread>
#include <exception>
#include <future>
#include <memory>

TMySyncProcedure::TMySyncProcedure(QPointer<QObject> guard, std::function<void()> call)
    : m_watched(true), m_guard(std::move(guard)), m_call(std::move(call)) {}

TMySyncProcedure::TMySyncProcedure(std::function<void()> call) : m_call(std::move(call)) {}

bool TMySyncProcedure::Invoke() const {
    if (!m_call || (m_watched && m_guard.isNull()))
        return false;
    m_call();
    return true;
}

bool Synchronize(const TMySyncProcedure& step) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return step.Invoke();
    // A dropped call (the application went away first) breaks the promise, which the worker then
    // gets as an error instead of waiting for ever.
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> ran = done->get_future();
    QMetaObject::invokeMethod(
        app,
        [step, done] {
            try {
                done->set_value(step.Invoke());
            } catch (...) {
                done->set_exception(std::current_exception());
            }
        },
        Qt::QueuedConnection);
    return ran.get();
}
