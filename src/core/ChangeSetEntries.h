#pragma once

#include "core/SaveRequest.h"

#include <QJsonObject>

// The row entries of a change set besides "insertdata" (InsertEntry, SaveRequest.h), in the element order
// the save engine reads:
// "editdata": [column -> value, key column + "=" + key, key column + "=0", key column + "=" + key];
// "deldata": [key column + "=" + key].
QJsonArray EditEntry(const QJsonObject& set, const QString& keyColumn, qint64 key);
QJsonArray DeleteEntry(const QString& keyColumn, qint64 key);

// Adds the fragments collected in the request as the change set of detail table t: "detailtbname"+t,
// "insertcnt"+t, the insert entries, "editcnt"+t, the edit entries, "delcnt"+t, the delete entries. Entry
// numbers continue from the request's running numbers.
void AddChangeSetEntries(SaveRequest& request, int t, const QString& tableName);

// Sets the request's entry numbers to 0 and empties its fragments.
void ClearDeltaFragments(SaveRequest& request);
