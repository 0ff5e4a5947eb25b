#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace ui {

enum class MessageKind { Information, Question, Warning, Error };
enum class MessageAnswer { Ok, Yes, No, Cancel };

struct MessageRequest {
    MessageKind kind = MessageKind::Information;
    QString title;
    QString text;
    bool withCancel = false;  // a question, or an information box, that also offers "Cancel"
    bool noByDefault = false; // the default button (Enter) is "No", or "Cancel" of an information box"
    bool inFront = false;     // stands in front of every other window, those that stay on top included
};

using MessageHandler = std::function<MessageAnswer(const MessageRequest&)>;

// Shows a message box modally and returns the answer. Every message box of the program goes
// through here, so a test can answer and record them with setMessageHandler.
MessageAnswer showMessage(const MessageRequest& request, QWidget* parent = nullptr);

// Replaces the modal boxes (an empty handler restores them). Returns the previous handler.
MessageHandler setMessageHandler(MessageHandler handler);

} // namespace ui
