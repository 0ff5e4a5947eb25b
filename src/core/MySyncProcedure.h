#pragma once

// UI steps of a worker: a call bound to the object it works on, run on the UI thread while the
// worker waits (Synchronize).

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// A step bound to its target. A target that is a QObject (a window, a dialog, a frame) is watched:
// once it is destroyed the step does nothing, so a window closed meanwhile is never touched. Any
// other target (the data module) must outlive the workers that use it.
class TMySyncProcedure {
public:
    TMySyncProcedure() = default;
    // A step that runs only while the guarded object exists.
    TMySyncProcedure(QPointer<QObject> guard, std::function<void()> call);
    // A step without a watched target: it always runs.
    explicit TMySyncProcedure(std::function<void()> call);

    // Runs the call on the calling thread when its target still exists; returns whether it ran.
    // An exception of the call goes to the caller.
    bool Invoke() const;

private:
    bool m_watched = false;
    QPointer<QObject> m_guard;
    std::function<void()> m_call;
};

namespace syncdetail {

// target.method(values...) or method(target, values...), with the values kept as copies.
template <class Target, class Method, class... Values>
std::function<void()> BindCall(Target* target, Method method, Values... values) {
    return [target, method, bound = std::make_tuple(std::move(values)...)]() {
        std::apply([&](const auto&... v) { std::invoke(method, *target, v...); }, bound);
    };
}

template <class Target> TMySyncProcedure ForTarget(Target* target, std::function<void()> call) {
    if constexpr (std::is_base_of_v<QObject, Target>)
        return TMySyncProcedure(QPointer<QObject>(target), std::move(call));
    else
        return TMySyncProcedure(std::move(call));
}

} // namespace syncdetail

// The makers below take a target that exists now, so they are used on the UI thread; a worker
// makes its steps through its Worker, which watches the window from the start.

// A step with bound values of the given types, kept as copies: a text bound here stays as it was
// when the caller changes or drops its own. The method is a member function of the target or a
// callable taking the target first.
template <class... Values> class TMySyncProcedureOf : public TMySyncProcedure {
public:
    template <class Target, class Method>
    TMySyncProcedureOf(Target* target, Method method, Values... values)
        : TMySyncProcedure(
              syncdetail::ForTarget(target, syncdetail::BindCall(target, method, std::move(values)...))) {}
};

template <class A> using TMySyncProcedure1 = TMySyncProcedureOf<A>;
template <class A, class B> using TMySyncProcedure2 = TMySyncProcedureOf<A, B>;
template <class A, class B, class C> using TMySyncProcedure3 = TMySyncProcedureOf<A, B, C>;

// The step target.method(values...), the values copied as they are now.
template <class Target, class Method, class... Values>
TMySyncProcedure MakeSyncProc(Target* target, Method method, Values&&... values) {
    return syncdetail::ForTarget(
        target, syncdetail::BindCall(target, method, std::decay_t<Values>(std::forward<Values>(values))...));
}

template <class Target, class Method>
TMySyncProcedure MakeSyncProcInt(Target* target, Method method, int value) {
    return TMySyncProcedure1<int>(target, method, value);
}
template <class Target, class Method>
TMySyncProcedure MakeSyncProcText(Target* target, Method method, QString text) {
    return TMySyncProcedure1<QString>(target, method, std::move(text));
}
template <class Target, class Method>
TMySyncProcedure MakeSyncProcBool(Target* target, Method method, bool flag) {
    return TMySyncProcedure1<bool>(target, method, flag);
}
template <class Target, class Method>
TMySyncProcedure MakeSyncProcBoolText(Target* target, Method method, bool flag, QString text) {
    return TMySyncProcedure2<bool, QString>(target, method, flag, std::move(text));
}
template <class Target, class Method>
TMySyncProcedure MakeSyncProcBoolTextInt(Target* target, Method method, bool flag, QString text, int number) {
    return TMySyncProcedure3<bool, QString, int>(target, method, flag, std::move(text), number);
}

// Runs the step on the UI thread and returns when it has run (at once when called there). An
// exception raised by the step is raised again here. Returns whether the step ran (false when its
// target was gone).
bool Synchronize(const TMySyncProcedure& step);
