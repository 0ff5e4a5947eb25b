#pragma once

#include <QString>

// What a save ended with: the record written, nothing written because nothing had changed (the database
// was not touched), or refused with the message to show.
class SaveOutcome {
public:
    enum class Kind { Saved, Unchanged, Refused };

    // The outcome of a writer that returns "" when it wrote and else the message of its refusal.
    SaveOutcome(const QString& refusal = {})
        : m_kind(refusal.isEmpty() ? Kind::Saved : Kind::Refused), m_message(refusal) {}
    static SaveOutcome nothingChanged() { return SaveOutcome(Kind::Unchanged); }

    Kind kind() const { return m_kind; }
    bool saved() const { return m_kind == Kind::Saved; }
    bool unchanged() const { return m_kind == Kind::Unchanged; }
    bool refused() const { return m_kind == Kind::Refused; }
    // The refusal's message; empty otherwise.
    const QString& message() const { return m_message; }

private:
    explicit SaveOutcome(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    QString m_message;
};
