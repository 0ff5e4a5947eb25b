#include "admin/BackupSecrets.h"

#include <QHash>
#include <QMutex>

namespace {

class MemorySecretStore : public SecretStore {
public:
    QString read(const QString& key) override {
        QMutexLocker lock(&m_mutex);
        return m_secrets.value(key);
    }
    QString write(const QString& key, const QString& secret) override {
        QMutexLocker lock(&m_mutex);
        if (secret.isEmpty())
            m_secrets.remove(key);
        else
            m_secrets.insert(key, secret);
        return {};
    }
    bool persistent() const override { return false; }

private:
    QMutex m_mutex;
    QHash<QString, QString> m_secrets;
};

MemorySecretStore memoryStore;
SecretStore* currentStore = &memoryStore;

} // namespace

SecretStore& BackupSecretStore() {
    return *currentStore;
}

void SetBackupSecretStore(SecretStore* store) {
    currentStore = store ? store : &memoryStore;
}
