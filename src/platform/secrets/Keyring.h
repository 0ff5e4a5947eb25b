#pragma once

#include <QString>

namespace secrets {

// What became of one keyring request.
enum class Status {
    Ok,
    NotFound,    // the keyring answered, and holds no secret under the key
    Unavailable, // no keyring service answered (no session bus, no secret service, locked, timed out)
};

struct Result {
    Status status = Status::Unavailable;
    QString secret; // the secret read, on Ok
    QString error;  // the keyring's own words when it failed
    bool ok() const { return status == Status::Ok; }
};

// The desktop keyring (the Secret Service, KWallet, …) through QtKeychain. Secrets are filed under a
// service name and a key; nothing is ever written anywhere else, and there is no fall-back to a file.
// Each call blocks until the keyring answered or the time-out passed, and may be made from any thread:
// the requests run one after another on a thread of their own.
Result readSecret(const QString& service, const QString& key);
Result writeSecret(const QString& service, const QString& key, const QString& secret);
// Deleting a key that holds nothing is Ok.
Result deleteSecret(const QString& service, const QString& key);

// How long one request may take before it counts as Unavailable (a keyring that asks the user to unlock
// it waits for the answer). 60 s unless changed.
void setRequestTimeout(int milliseconds);

} // namespace secrets
