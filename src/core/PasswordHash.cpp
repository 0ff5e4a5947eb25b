#include "core/PasswordHash.h"

#include "core/SodiumLibrary.h"

#include <atomic>
#include <stdexcept>

namespace {

// libsodium, loaded and initialised; throws where it cannot be.
const SodiumApi& LoadedSodium() {
    const SodiumApi& api = Sodium();
    if (!api.loaded)
        throw std::runtime_error(api.error.toStdString());
    return api;
}

const QLatin1String HashPrefix("$argon2id$");

std::atomic<quint64> workOperations{crypto_pwhash_OPSLIMIT_INTERACTIVE};
std::atomic<size_t> workMemory{crypto_pwhash_MEMLIMIT_INTERACTIVE};

} // namespace

QString HashPassword(const QString& password) {
    if (password.isEmpty())
        return {};
    const SodiumApi& sodium = LoadedSodium();
    QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    const int failed = sodium.pwhash_str(hash, utf8.constData(), quint64(utf8.size()), workOperations.load(),
                                         workMemory.load());
    sodium.memzero(utf8.data(), size_t(utf8.size()));
    if (failed != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return QString::fromLatin1(hash);
}

bool VerifyPassword(const QString& stored, const QString& typed) {
    if (stored.isEmpty())
        return typed.isEmpty();
    if (!IsPasswordHash(stored))
        return false;
    const SodiumApi& sodium = LoadedSodium();
    const QByteArray hash = stored.toLatin1();
    QByteArray utf8 = typed.toUtf8();
    const bool match =
        sodium.pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
    sodium.memzero(utf8.data(), size_t(utf8.size()));
    return match;
}

bool IsPasswordHash(const QString& stored) {
    if (!stored.startsWith(HashPrefix) || stored.size() >= int(crypto_pwhash_STRBYTES))
        return false;
    // -1: not a hash string libsodium can read.
    return LoadedSodium().pwhash_str_needs_rehash(stored.toLatin1().constData(), workOperations.load(),
                                                  workMemory.load()) != -1;
}

PasswordHashWork InteractivePasswordHashWork() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHashWork SetPasswordHashWork(PasswordHashWork work) {
    const PasswordHashWork before{workOperations.exchange(work.operations),
                                  workMemory.exchange(work.memoryBytes)};
    return before;
}
