#pragma once

#include <QByteArray>
#include <QString>

// Where the online update looks and whose signature it trusts, from config.ini, section "Update":
// "SiteAddress" (the update site, WebSiteAddress when not set) and "PublicKey" (the publisher's Ed25519
// public key, 32 bytes in Base64). Nothing of either is built into the program.
QString UpdateSiteAddress();
// The 32 key bytes; empty when the key is not set or is not a key.
QByteArray UpdatePublicKey();

// How far the update's requests may go, from the same section: "CheckTimeLimit" (seconds for the version
// check, 30), "DownloadTimeLimit" (seconds for each download, 1800) and "DownloadSizeLimit" (megabytes of the
// upgrader, 100). A value that is not a whole number above 0 reads as its default.
struct UpdateLimits {
    int checkMs = 30 * 1000;
    int downloadMs = 1800 * 1000;
    int downloadMegabytes = 100;
};
UpdateLimits UpdateRequestLimits();
