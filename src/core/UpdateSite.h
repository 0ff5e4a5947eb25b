#pragma once

#include <QByteArray>
#include <QString>

// Where the online update looks and whose signature it trusts, from config.ini, section "Update":
// "SiteAddress" (the update site, WebSiteAddress when not set) and "PublicKey" (the publisher's Ed25519
// public key, 32 bytes in Base64). Nothing of either is built into the program.
QString UpdateSiteAddress();
// The 32 key bytes; empty when the key is not set or is not a key.
QByteArray UpdatePublicKey();
