#pragma once

#include "platform/secrets/Keyring.h"

#include <QString>
#include <functional>
#include <memory>

// Where the mail and FTP passwords are kept: a secret store (the desktop keyring), never
// config.ini. Keys name the setting the password belongs to; in the desktop keyring each program folder
// keeps its own (FolderSecretKey), since every folder has its own settings.
inline const QString MailPasswordKey = QStringLiteral("Email_Cfg/E_password");
inline const QString FtpPasswordKey = QStringLiteral("Ftp_Cfg/F_password");
inline const QString MailActPasswordKey = QStringLiteral("Email_Act/E_password");

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The stored secret, "" when there is none.
    virtual QString read(const QString& key) = 0;
    // Stores the secret (an empty one removes it): "" on success, else the reason.
    virtual QString write(const QString& key, const QString& secret) = 0;
    // False when the secrets last only as long as the running program.
    virtual bool persistent() const = 0;
    // Earlier versions kept one secret of a key for every program folder of the machine: when this folder
    // has none of its own, it takes that one and the shared entry goes, so the next folder does not log in
    // with it. "" on success or when there is nothing to take, else the reason.
    virtual QString adoptShared(const QString& key) {
        (void)key;
        return {};
    }
};

// The store of the run. Until the keyring store is set at start-up, secrets are kept in memory for the
// running program (so tests never reach the desktop keyring).
SecretStore& BackupSecretStore();
// Sets the store of the run (null: the memory store again).
void SetBackupSecretStore(SecretStore* store);
// The desktop keyring. A secret it does not take (no keyring service answers, or a locked keyring refuses
// it) is kept in memory for the running program, and persistent() is false; a read finds that copy first.
SecretStore& KeyringSecretStore();

// What a keyring store asks of its keyring: the desktop keyring's calls, or a test's.
struct KeyringAccess {
    std::function<secrets::Result(const QString& key)> read;
    // An empty secret deletes the key.
    std::function<secrets::Result(const QString& key, const QString& secret)> write;
    // The program folder whose secrets the store holds, keyed by FolderSecretKey; none: the keys as given.
    std::function<QString()> folder;
};
// The key a secret of the program folder has in the keyring: the setting's key, "@" and the folder's path.
QString FolderSecretKey(const QString& key, const QString& folder);
// A store like KeyringSecretStore over the given keyring.
std::unique_ptr<SecretStore> MakeKeyringSecretStore(KeyringAccess access);
