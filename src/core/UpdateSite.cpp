#include "core/UpdateSite.h"

#include "core/AppGlobals.h"
#include "platform/os/IniFile.h"

#include <sodium.h>

namespace {

QString updateValue(const char* key, const QString& fallback = {}) {
    const os::IniFile ini(AppPath(QStringLiteral("config.ini")));
    return ini.readString(QStringLiteral("Update"), QString::fromLatin1(key), fallback).trimmed();
}

} // namespace

QString UpdateSiteAddress() {
    QString address = updateValue("SiteAddress", WebSiteAddress);
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QByteArray UpdatePublicKey() {
    const auto decoded = QByteArray::fromBase64Encoding(updateValue("PublicKey").toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_PUBLICKEYBYTES)
        return {};
    return decoded.decoded;
}
