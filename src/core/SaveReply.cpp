/*
 * Writes a save's result as JSON, its key as a double.
 */
#include "core/SaveReply.h"

QJsonObject SaveReply::toJson() const {
    return {{QStringLiteral("msg"), msg},
            {QStringLiteral("m_pkid"), double(pkid)},
            {QStringLiteral("m_billcode"), billCode}};
}
