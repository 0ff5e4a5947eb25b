#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Thrown by the database layer; what() is UTF-8 text.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace db
