#include "core/ChangeSetEntries.h"

namespace {

QString keyTerm(const QString& keyColumn, qint64 key) {
    return keyColumn + QLatin1Char('=') + QString::number(key);
}

template <typename Entry>
void addEntries(SaveRequest& request, const QString& countKey, const QString& entryKey,
                const QList<Entry>& entries, int& number) {
    request.insert(countKey, int(entries.size()));
    for (const Entry& e : entries)
        request.insertValue(entryKey + QString::number(number++), e);
}

} // namespace

QJsonArray EditEntry(const QJsonObject& set, const QString& keyColumn, qint64 key) {
    return {set, keyTerm(keyColumn, key), keyColumn + QStringLiteral("=0"), keyTerm(keyColumn, key)};
}

QJsonArray DeleteEntry(const QString& keyColumn, qint64 key) {
    return {keyTerm(keyColumn, key)};
}

void AddChangeSetEntries(SaveRequest& request, int t, const QString& tableName) {
    const QString n = QString::number(t);
    const DeltaFragments& f = request.fragments();
    request.insert(QStringLiteral("detailtbname") + n, tableName);
    addEntries(request, QStringLiteral("insertcnt") + n, QStringLiteral("insertdata"), f.inserts,
               request.insertEntryNumber);
    addEntries(request, QStringLiteral("editcnt") + n, QStringLiteral("editdata"), f.edits,
               request.editEntryNumber);
    addEntries(request, QStringLiteral("delcnt") + n, QStringLiteral("deldata"), f.deletes,
               request.deleteEntryNumber);
}

void ClearDeltaFragments(SaveRequest& request) {
    request.insertEntryNumber = 0;
    request.editEntryNumber = 0;
    request.deleteEntryNumber = 0;
    request.fragments() = {};
}
