#pragma once

#include <QString>
#include <functional>

class QIODevice;

namespace office {

// Writes an export whole through os::writeWholeFile: the target is replaced only when `write` returns true
// and every byte reached the disk. Returns "" on success, else the message with the reason.
QString saveAtomically(const QString& path, const std::function<bool(QIODevice&)>& write);

} // namespace office
