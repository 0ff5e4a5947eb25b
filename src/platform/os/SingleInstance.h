#pragma once

#include <QString>

namespace os {

// A lock named by a text, held until the object or the process ends. It is a lock of the operating system
// on a file of the user's own folder: whatever the file holds, a lock that no live process holds is free.
class SingleInstance {
public:
    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when no other holder of the name exists; the lock is then held by this object.
    // An empty name names no lock and always succeeds.
    bool tryAcquire(const QString& name);
    bool holdsLock() const { return m_fd >= 0; }

    // The lock file of the name in the user's runtime folder ($XDG_RUNTIME_DIR), or else in a folder of
    // this user alone under the temporary folder (under the user's cache folder when that one is not
    // safe); "" when no such folder can be made.
    static QString lockFilePath(const QString& name);

private:
    int m_fd = -1;
};

} // namespace os
