/*
 * Finds a parameter by key, ignoring case; the first match wins and a missing key gives a null
 * string.
 */
#include "platform/db/ConnectionDefinition.h"

namespace db {

QString ConnectionDefinition::param(const QString& key) const {
    const QString prefix = key + QLatin1Char('=');
    for (const QString& p : params) {
        if (p.startsWith(prefix, Qt::CaseInsensitive))
            return p.mid(prefix.size());
    }
    return {};
}

} // namespace db
