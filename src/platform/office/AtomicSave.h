#pragma once

#include <QString>
#include <functional>

class QIODevice;

namespace office {

// Writes a file through a temporary file that replaces the target only when `write` returns true and
// every byte reached the disk. Returns "" on success, else the message.
QString saveAtomically(const QString& path, const std::function<bool(QIODevice&)>& write);

} // namespace office
