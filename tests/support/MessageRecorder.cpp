#include "support/MessageRecorder.h"

namespace kvxtest {

MessageRecorder::MessageRecorder(ui::MessageAnswer defaultAnswer) : m_default(defaultAnswer) {
    m_previous = ui::setMessageHandler([this](const ui::MessageRequest& r) {
        m_requests << r;
        if (m_whileShown)
            m_whileShown(r);
        if (r.kind != ui::MessageKind::Question)
            return ui::MessageAnswer::Ok;
        return m_answers.isEmpty() ? m_default : m_answers.takeFirst();
    });
}

MessageRecorder::~MessageRecorder() {
    ui::setMessageHandler(m_previous);
}

QStringList MessageRecorder::texts() const {
    QStringList out;
    for (const auto& r : m_requests)
        out << r.text;
    return out;
}

} // namespace kvxtest
