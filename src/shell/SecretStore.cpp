#include "shell/SecretStore.h"

#include "core/AppGlobals.h"
#include "platform/secrets/Keyring.h"

#include <QDir>
#include <QFileInfo>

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

// The keyring, and a copy for the running program of every secret the keyring did not take (no service, or
// a locked keyring that refuses writes): a read finds that copy first, since it is the operator's latest
// word and the keyring holds an older secret or none.
class KeyringStore : public SecretStore {
public:
    explicit KeyringStore(KeyringAccess access) : m_keyring(std::move(access)) {}

    QString read(const QString& setting) override {
        const QString key = own(setting);
        if (const QString kept = m_session.read(key); !kept.isEmpty())
            return kept;
        const secrets::Result r = m_keyring.read(key);
        if (r.status == secrets::Status::Unavailable)
            m_unavailable = true;
        return r.ok() ? r.secret : QString();
    }
    QString write(const QString& setting, const QString& secret) override {
        const QString key = own(setting);
        const secrets::Result r = m_keyring.write(key, secret);
        m_unavailable = r.status == secrets::Status::Unavailable;
        if (m_unavailable)
            return m_session.write(key, secret);
        if (r.ok())
            m_session.write(key, {});
        return r.ok() ? QString() : r.error;
    }
    bool persistent() const override { return !m_unavailable; }
    QString adoptShared(const QString& setting) override {
        const QString key = own(setting);
        if (key == setting || !m_session.read(key).isEmpty() ||
            m_keyring.read(key).status != secrets::Status::NotFound)
            return {};
        const secrets::Result shared = m_keyring.read(setting);
        if (!shared.ok() || shared.secret.isEmpty())
            return {};
        const secrets::Result moved = m_keyring.write(key, shared.secret);
        if (!moved.ok())
            return moved.error;
        const secrets::Result gone = m_keyring.write(setting, {});
        return gone.ok() ? QString() : gone.error;
    }

private:
    QString own(const QString& setting) const {
        return m_keyring.folder ? FolderSecretKey(setting, m_keyring.folder()) : setting;
    }

    KeyringAccess m_keyring;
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

std::unique_ptr<SecretStore> MakeKeyringSecretStore(KeyringAccess access) {
    return std::make_unique<KeyringStore>(std::move(access));
}

QString FolderSecretKey(const QString& key, const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return key + QLatin1Char('@') +
           (canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical);
}

SecretStore& KeyringSecretStore() {
    static const std::unique_ptr<SecretStore> store =
        MakeKeyringSecretStore({[](const QString& key) { return secrets::readSecret(KeyringService, key); },
                                [](const QString& key, const QString& secret) {
                                    return secret.isEmpty()
                                               ? secrets::deleteSecret(KeyringService, key)
                                               : secrets::writeSecret(KeyringService, key, secret);
                                },
                                [] { return AppRoot; }});
    return *store;
}
