#include "core/SodiumLibrary.h"

namespace {

SodiumApi load() {
    SodiumApi api;
    decltype(&::sodium_init) init = nullptr;
    if (!os::OpenRuntimeLibrary(api, KVX_SODIUM_LIBRARY, QStringLiteral("加密库"),
                                {{"sodium_init", init},
                                 {"sodium_memzero", api.memzero},
                                 {"crypto_pwhash_str", api.pwhash_str},
                                 {"crypto_pwhash_str_verify", api.pwhash_str_verify},
                                 {"crypto_pwhash_str_needs_rehash", api.pwhash_str_needs_rehash},
                                 {"crypto_sign_verify_detached", api.sign_verify_detached}}))
        return api;
    if (init() < 0) {
        api.loaded = false;
        api.error = QStringLiteral("加密库初始化失败");
    }
    return api;
}

} // namespace

const SodiumApi& Sodium() {
    static const SodiumApi api = load();
    return api;
}
