#include "platform/office/CryptoLibrary.h"

namespace office {

namespace {

CryptoApi loadCrypto() {
    CryptoApi api;
    os::OpenRuntimeLibrary(api, KVX_CRYPTO_LIBRARY, QStringLiteral("加密库"),
                           {{"EVP_get_digestbyname", api.get_digestbyname},
                            {"EVP_get_cipherbyname", api.get_cipherbyname},
                            {"EVP_MD_CTX_new", api.md_ctx_new},
                            {"EVP_MD_CTX_free", api.md_ctx_free},
                            {"EVP_DigestInit_ex", api.digest_init},
                            {"EVP_DigestUpdate", api.digest_update},
                            {"EVP_DigestFinal_ex", api.digest_final},
                            {"EVP_CIPHER_CTX_new", api.cipher_ctx_new},
                            {"EVP_CIPHER_CTX_free", api.cipher_ctx_free},
                            {"EVP_DecryptInit_ex", api.decrypt_init},
                            {"EVP_CIPHER_CTX_set_padding", api.set_padding},
                            {"EVP_DecryptUpdate", api.decrypt_update},
                            {"EVP_DecryptFinal_ex", api.decrypt_final}});
    return api;
}

} // namespace

const CryptoApi& Crypto() {
    static const CryptoApi api = loadCrypto();
    return api;
}

} // namespace office
