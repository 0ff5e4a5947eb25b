#pragma once

// libcurl, loaded on first use: the program starts without it and the two dozen libraries it pulls in
// (TLS, Kerberos, LDAP, SSH ...), which would otherwise be loaded and initialised before the first window.

#include "platform/os/RuntimeLibrary.h"

#include <curl/curl.h>

namespace net {

struct CurlApi : os::RuntimeLibrary {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_version_info) version_info = nullptr;
    decltype(&::curl_mime_init) mime_init = nullptr;
    decltype(&::curl_mime_free) mime_free = nullptr;
    decltype(&::curl_mime_addpart) mime_addpart = nullptr;
    decltype(&::curl_mime_data) mime_data = nullptr;
    decltype(&::curl_mime_type) mime_type = nullptr;
    decltype(&::curl_mime_encoder) mime_encoder = nullptr;
    decltype(&::curl_mime_filename) mime_filename = nullptr;
    decltype(&::curl_mime_filedata) mime_filedata = nullptr;
};

// Loaded and globally initialised once, from any thread; `loaded` is false (with `error`) where libcurl or
// one of its functions is missing, and then no function may be called.
const CurlApi& Curl();

} // namespace net
