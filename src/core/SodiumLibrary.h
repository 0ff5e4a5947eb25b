#pragma once

// libsodium, loaded on first use: only password hashes and the update signature need it.

#include "platform/os/RuntimeLibrary.h"

#include <sodium.h>

struct SodiumApi : os::RuntimeLibrary {
    decltype(&::sodium_memzero) memzero = nullptr;
    decltype(&::crypto_pwhash_str) pwhash_str = nullptr;
    decltype(&::crypto_pwhash_str_verify) pwhash_str_verify = nullptr;
    decltype(&::crypto_pwhash_str_needs_rehash) pwhash_str_needs_rehash = nullptr;
    decltype(&::crypto_sign_verify_detached) sign_verify_detached = nullptr;
};

// Loaded and initialised (sodium_init) once, from any thread; `loaded` is false (with `error`) where
// libsodium or one of its functions is missing or it cannot be initialised, and then no function may be
// called.
const SodiumApi& Sodium();
