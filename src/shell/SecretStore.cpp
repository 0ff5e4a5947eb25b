#include "shell/SecretStore.h"

#include "platform/secrets/Keyring.h"

#include <QHash>
#include <QMutex>
#include <atomic>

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

const QString KeyringService = QStringLiteral("KVX91Clt");

class DesktopKeyringStore : public SecretStore {
public:
    QString read(const QString& key) override {
        const secrets::Result r = secrets::readSecret(KeyringService, key);
        if (r.status == secrets::Status::Unavailable) {
            m_unavailable = true;
            return m_session.read(key);
        }
        return r.ok() ? r.secret : QString();
    }
    QString write(const QString& key, const QString& secret) override {
        const secrets::Result r = secret.isEmpty() ? secrets::deleteSecret(KeyringService, key)
                                                   : secrets::writeSecret(KeyringService, key, secret);
        m_unavailable = r.status == secrets::Status::Unavailable;
        if (m_unavailable)
            return m_session.write(key, secret);
        return r.ok() ? QString() : r.error;
    }
    bool persistent() const override { return !m_unavailable; }

private:
    MemorySecretStore m_session;
    std::atomic<bool> m_unavailable{false};
};

} // namespace

SecretStore& BackupSecretStore() {
    return *currentStore;
}

void SetBackupSecretStore(SecretStore* store) {
    currentStore = store ? store : &memoryStore;
}

SecretStore& KeyringSecretStore() {
    static DesktopKeyringStore store;
    return store;
}
