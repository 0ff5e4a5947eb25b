#pragma once

#include <QString>

// A mail header text (subject, sender name, attachment name) as RFC 2047 encoded words: "=?UTF-8?B?" + the
// Base64 of the text's UTF-8 bytes + "?=". A long text gives several words of at most 75 characters, each
// holding whole characters, joined by CR LF and a blank (a folded header line). An empty text gives "".
QString EncodeMailHeader(const QString& text);
