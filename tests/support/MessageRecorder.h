#pragma once

#include "platform/ui/MessageBox.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace kvxtest {

// Answers every message box while it lives and records what was asked. Questions get the queued
// answers in order, then the default answer.
class MessageRecorder {
public:
    explicit MessageRecorder(ui::MessageAnswer defaultAnswer = ui::MessageAnswer::Yes);
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void queueAnswer(ui::MessageAnswer answer) { m_answers << answer; }
    const QList<ui::MessageRequest>& requests() const { return m_requests; }
    QStringList texts() const;
    QString lastText() const { return m_requests.isEmpty() ? QString() : m_requests.back().text; }
    void clear() { m_requests.clear(); }
    // Runs while each further box is up, before it is answered.
    void whileShown(std::function<void(const ui::MessageRequest&)> act) { m_whileShown = std::move(act); }

private:
    ui::MessageAnswer m_default;
    QList<ui::MessageAnswer> m_answers;
    QList<ui::MessageRequest> m_requests;
    ui::MessageHandler m_previous;
    std::function<void(const ui::MessageRequest&)> m_whileShown;
};

} // namespace kvxtest
