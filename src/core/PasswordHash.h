#pragma once

#include <QString>

#include <cstddef>

// Login passwords are kept as Argon2id hash strings ("$argon2id$v=19$m=…"), made and compared by
// libsodium in the program; a stored password never goes back into SQL as a comparison value.

// The hash string of a password; an empty password stays empty (no password).
QString HashPassword(const QString& password);

// True when the typed password matches the stored value: a hash string is checked by libsodium; an
// empty or missing stored value accepts only an empty input; anything else (a value in plain text,
// left by an older release) matches nothing.
bool VerifyPassword(const QString& stored, const QString& typed);

// True for a hash string this program made (Argon2id).
bool IsPasswordHash(const QString& stored);

// The work one hash takes: libsodium's limits for interactive logins unless changed. Tests make it small.
struct PasswordHashWork {
    quint64 operations;
    size_t memoryBytes;
};
PasswordHashWork InteractivePasswordHashWork();
// Returns the work in force before.
PasswordHashWork SetPasswordHashWork(PasswordHashWork work);
