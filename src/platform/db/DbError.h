#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Thrown by the database layer; what() is UTF-8 text. code is SQLite's extended result code where SQLite
// gave the error, else 0.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, int code = 0)
        : std::runtime_error(message.toStdString()), m_code(code) {}
    QString message() const { return QString::fromUtf8(what()); }
    int code() const { return m_code; }
    // Why the data file could not be used, in the operator's words, for the errors that come from outside
    // the program (a full disk, a lock held by another program, a file that cannot be written, a constraint
    // of the file's tables that refuses the data); "" for any other.
    QString reason() const;

private:
    int m_code = 0;
};

} // namespace db
