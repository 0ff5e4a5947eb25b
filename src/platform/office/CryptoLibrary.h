#pragma once

// OpenSSL's libcrypto, loaded on first use: only encrypted workbooks need its hashes and ciphers.

#include "platform/os/RuntimeLibrary.h"

#include <openssl/evp.h>

namespace office {

struct CryptoApi : os::RuntimeLibrary {
    decltype(&::EVP_get_digestbyname) get_digestbyname = nullptr;
    decltype(&::EVP_get_cipherbyname) get_cipherbyname = nullptr;
    decltype(&::EVP_MD_CTX_new) md_ctx_new = nullptr;
    decltype(&::EVP_MD_CTX_free) md_ctx_free = nullptr;
    decltype(&::EVP_DigestInit_ex) digest_init = nullptr;
    decltype(&::EVP_DigestUpdate) digest_update = nullptr;
    decltype(&::EVP_DigestFinal_ex) digest_final = nullptr;
    decltype(&::EVP_CIPHER_CTX_new) cipher_ctx_new = nullptr;
    decltype(&::EVP_CIPHER_CTX_free) cipher_ctx_free = nullptr;
    decltype(&::EVP_DecryptInit_ex) decrypt_init = nullptr;
    decltype(&::EVP_CIPHER_CTX_set_padding) set_padding = nullptr;
    decltype(&::EVP_DecryptUpdate) decrypt_update = nullptr;
    decltype(&::EVP_DecryptFinal_ex) decrypt_final = nullptr;
};

// Loaded once, from any thread; `loaded` is false (with `error`) where libcrypto or one of its functions is
// missing, and then no function may be called.
const CryptoApi& Crypto();

} // namespace office
