#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

namespace net {

namespace {

template <class F> bool resolve(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(::dlsym(library, name));
    return function != nullptr;
}

CurlApi load() {
    CurlApi api;
    void* library = ::dlopen(KVX_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        api.error = QStringLiteral("无法加载网络库 %1：%2")
                        .arg(QStringLiteral(KVX_CURL_LIBRARY), QString::fromLocal8Bit(::dlerror()));
        return api;
    }
    const bool all = resolve(library, "curl_global_init", api.global_init) &&
                     resolve(library, "curl_easy_init", api.easy_init) &&
                     resolve(library, "curl_easy_setopt", api.easy_setopt) &&
                     resolve(library, "curl_easy_perform", api.easy_perform) &&
                     resolve(library, "curl_easy_cleanup", api.easy_cleanup) &&
                     resolve(library, "curl_easy_getinfo", api.easy_getinfo) &&
                     resolve(library, "curl_easy_strerror", api.easy_strerror) &&
                     resolve(library, "curl_slist_append", api.slist_append) &&
                     resolve(library, "curl_slist_free_all", api.slist_free_all) &&
                     resolve(library, "curl_version_info", api.version_info) &&
                     resolve(library, "curl_mime_init", api.mime_init) &&
                     resolve(library, "curl_mime_free", api.mime_free) &&
                     resolve(library, "curl_mime_addpart", api.mime_addpart) &&
                     resolve(library, "curl_mime_data", api.mime_data) &&
                     resolve(library, "curl_mime_type", api.mime_type) &&
                     resolve(library, "curl_mime_encoder", api.mime_encoder) &&
                     resolve(library, "curl_mime_filename", api.mime_filename) &&
                     resolve(library, "curl_mime_filedata", api.mime_filedata);
    if (!all) {
        api.error = QStringLiteral("网络库 %1 缺少函数").arg(QStringLiteral(KVX_CURL_LIBRARY));
        return api;
    }
    // The library stays loaded until the program ends.
    if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        api.error = QStringLiteral("网络库初始化失败");
        return api;
    }
    api.loaded = true;
    return api;
}

} // namespace

const CurlApi& Curl() {
    static const CurlApi api = load();
    return api;
}

} // namespace net
