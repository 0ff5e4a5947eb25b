#pragma once

#include "shell/SecretStore.h"

#include <QString>

// The statement mailbox of config.ini, section "Email_Act"; the password lives in the secret store under
// MailActPasswordKey, never in the file.
struct MailActSettings {
    QString host;
    int port = 25;
    QString username;
    QString password;
    QString recipient; // the last recipient; stored, never read back into the dialog
};

inline const QString DefaultMailActHost = QStringLiteral("smtp.qq.com");

MailActSettings ReadMailActSettings();
// Writes every key and the password: "" on success, else the reason.
QString SaveMailActSettings(const MailActSettings& settings);
// The port box's text made a port: not a whole number, one of 1 or less or one beyond 65535 gives "25".
QString NormalisedPortText(const QString& text);
