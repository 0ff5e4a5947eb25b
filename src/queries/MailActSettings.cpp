/*
 * Keeps the statement mailbox between runs, with the plain settings in config.ini and the password
 * in the secret store. It also turns the text of a port box into a usable port.
 */
#include "queries/MailActSettings.h"

#include "core/AppGlobals.h"
#include "platform/os/IniFile.h"
#include "shell/SecretStore.h"

namespace {
const QString Section = QStringLiteral("Email_Act");
QString configPath() {
    return AppPath(QStringLiteral("config.ini"));
}
} // namespace

MailActSettings ReadMailActSettings() {
    const os::IniFile ini(configPath());
    MailActSettings s;
    s.host = ini.readString(Section, QStringLiteral("E_host"), DefaultMailActHost);
    s.port = ini.readInteger(Section, QStringLiteral("E_port"), 25);
    s.username = ini.readString(Section, QStringLiteral("E_username"));
    s.password = BackupSecretStore().read(MailActPasswordKey);
    s.recipient = ini.readString(Section, QStringLiteral("E_rcvname"));
    return s;
}

QString SaveMailActSettings(const MailActSettings& s) {
    os::IniFile ini(configPath());
    // The chain stops at the first write that fails, so the keys after it are not attempted. The
    // password is stored only once all four keys have been written.
    const bool written = ini.writeString(Section, QStringLiteral("E_host"), s.host) &&
                         ini.writeInteger(Section, QStringLiteral("E_port"), s.port) &&
                         ini.writeString(Section, QStringLiteral("E_username"), s.username) &&
                         ini.writeString(Section, QStringLiteral("E_rcvname"), s.recipient);
    if (!written)
        return ini.errorString();
    return BackupSecretStore().write(MailActPasswordKey, s.password);
}

QString NormalisedPortText(const QString& text) {
    bool ok = false;
    // " 587 " gives "587" and "0465" gives "465", while "abc", "-5", "1" and "70000" all give
    // "25".
    const int port = text.trimmed().toInt(&ok);
    // No port lies beyond 65535: such a number is no port either.
    return !ok || port <= 1 || port > 65535 ? QStringLiteral("25") : QString::number(port);
}
