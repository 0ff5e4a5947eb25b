#include "platform/os/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

namespace os {

QString SingleInstance::lockFilePath(const QString& name) {
    QString dir;
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    // The name may hold any character; the file is named by its hash.
    const QByteArray hash =
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return dir + QStringLiteral("/kvx-") + QString::fromLatin1(hash) + QStringLiteral(".lock");
}

bool SingleInstance::tryAcquire(const QString& name) {
    if (name.isEmpty())
        return true;
    auto lock = std::make_unique<QLockFile>(lockFilePath(name));
    lock->setStaleLockTime(0); // stale only when its process is gone
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    return true;
}

} // namespace os
