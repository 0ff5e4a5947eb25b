#pragma once

#include <QString>
#include <stdexcept>

struct sqlite3;

namespace db {

// Thrown by the database layer; what() is UTF-8 text. code is SQLite's extended result code where SQLite
// gave the error, else 0.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, int code = 0, int systemError = 0)
        : std::runtime_error(message.toStdString()), m_code(code), m_systemError(systemError) {}
    // The last error of the connection: its message, extended result code and the system's errno.
    static DbError lastOf(sqlite3* handle);
    QString message() const { return QString::fromUtf8(what()); }
    int code() const { return m_code; }
    // The errno of the system call that failed under SQLite's error, where it knows one; else 0.
    int systemError() const { return m_systemError; }
    // Why the data file could not be used, in the operator's words, for the errors that come from outside
    // the program (a full disk, a lock held by another program, a file that cannot be written, a constraint
    // of the file's tables that refuses the data); "" for any other.
    QString reason() const;

private:
    int m_code = 0;
    int m_systemError = 0;
};

// Why the database file at path could not be opened, in the operator's words, where the cause lies outside
// the file: a path longer than SQLite takes, a folder that cannot be written, a full disk, a lock held by
// another program, a file that cannot be read or written. "" where none is found: the file itself is not a
// database SQLite can use.
QString openFailureReason(const QString& path, const DbError& error);

} // namespace db
