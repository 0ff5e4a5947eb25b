#include "platform/net/CurlLibrary.h"

namespace net {

namespace {

CurlApi load() {
    CurlApi api;
    if (!os::OpenRuntimeLibrary(api, KVX_CURL_LIBRARY, QStringLiteral("网络库"),
                                {{"curl_global_init", api.global_init},
                                 {"curl_easy_init", api.easy_init},
                                 {"curl_easy_setopt", api.easy_setopt},
                                 {"curl_easy_perform", api.easy_perform},
                                 {"curl_easy_cleanup", api.easy_cleanup},
                                 {"curl_easy_getinfo", api.easy_getinfo},
                                 {"curl_easy_strerror", api.easy_strerror},
                                 {"curl_slist_append", api.slist_append},
                                 {"curl_slist_free_all", api.slist_free_all},
                                 {"curl_version_info", api.version_info},
                                 {"curl_mime_init", api.mime_init},
                                 {"curl_mime_free", api.mime_free},
                                 {"curl_mime_addpart", api.mime_addpart},
                                 {"curl_mime_data", api.mime_data},
                                 {"curl_mime_type", api.mime_type},
                                 {"curl_mime_encoder", api.mime_encoder},
                                 {"curl_mime_filename", api.mime_filename},
                                 {"curl_mime_filedata", api.mime_filedata}}))
        return api;
    // The library stays loaded until the program ends.
    if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        api.loaded = false;
        api.error = QStringLiteral("网络库初始化失败");
    }
    return api;
}

} // namespace

const CurlApi& Curl() {
    static const CurlApi api = load();
    return api;
}

} // namespace net
