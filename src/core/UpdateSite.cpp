/*
 * Reads the settings of the online update from config.ini anew on each call, so an edited file
 * counts from the next call.
 */
#include "core/UpdateSite.h"

#include "core/AppGlobals.h"
#include "platform/os/IniFile.h"

#include <sodium.h>

namespace {

const QString Section = QStringLiteral("Update");

QString updateValue(const char* key, const QString& fallback = {}) {
    const os::IniFile ini(AppPath(QStringLiteral("config.ini")));
    return ini.readString(Section, QString::fromLatin1(key), fallback).trimmed();
}

// A whole number from 1 to `highest`, else the fallback.
int positive(const os::IniFile& ini, const char* key, int fallback, int highest) {
    const int value = ini.readInteger(Section, QString::fromLatin1(key), fallback);
    // A value above the highest gives the fallback, not the highest: a download size of 5000 reads
    // as 100.
    return value > 0 && value <= highest ? value : fallback;
}

} // namespace

QString UpdateSiteAddress() {
    QString address = updateValue("SiteAddress", WebSiteAddress);
    // "a//" becomes "a".
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QByteArray UpdatePublicKey() {
    // A character outside Base64 fails the whole key instead of being skipped, and a key of the
    // wrong length is dropped too.
    const auto decoded = QByteArray::fromBase64Encoding(updateValue("PublicKey").toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_PUBLICKEYBYTES)
        return {};
    return decoded.decoded;
}

UpdateLimits UpdateRequestLimits() {
    const os::IniFile ini(AppPath(QStringLiteral("config.ini")));
    // The defaults are in milliseconds but the file holds seconds: 30000 / 1000 gives the fallback
    // 30, which is multiplied back afterwards.
    const UpdateLimits defaults;
    UpdateLimits limits;
    // Milliseconds stay within an int.
    limits.checkMs = positive(ini, "CheckTimeLimit", defaults.checkMs / 1000, 86400) * 1000;
    limits.downloadMs = positive(ini, "DownloadTimeLimit", defaults.downloadMs / 1000, 86400) * 1000;
    limits.downloadMegabytes = positive(ini, "DownloadSizeLimit", defaults.downloadMegabytes, 4096);
    return limits;
}
