#pragma once

#include <QJsonObject>
#include <QString>

// The save engine's answer. As JSON: "msg" (text), "m_pkid" (number), "m_billcode" (text).
struct SaveReply {
    // Empty on success, else the message to show.
    QString msg;
    // Key of the saved master row (the new key after an insert); 0 on failure.
    qint64 pkid = 0;
    // The code or number used, given or taken.
    QString billCode;

    bool ok() const { return msg.isEmpty(); }
    QJsonObject toJson() const;
};
