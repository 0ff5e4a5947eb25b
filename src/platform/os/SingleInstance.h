#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace os {

// A lock named by a text, held until the object or the process ends.
class SingleInstance {
public:
    // True when no other holder of the name exists; the lock is then held by this object.
    // An empty name names no lock and always succeeds.
    bool tryAcquire(const QString& name);
    bool holdsLock() const { return m_lock != nullptr; }

    static QString lockFilePath(const QString& name);

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace os
