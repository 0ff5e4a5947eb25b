#pragma once

#include <QDate>
#include <QList>
#include <QString>

// One row of the backup log. Its key is handed out when the backup is made, so the keys give the order in
// which the backups were made, whatever the clock said.
struct BackupLogRow {
    qint64 key = 0;
    QString madeText; // bakdate as stored, "yyyy-mm-dd hh:mm:ss"
};

// What a pruning does: the keys of the expired rows, or why it holds back ("" when it prunes).
struct PruneDecision {
    QList<qint64> expired;
    QString heldBack;
};

// The days past the retention that may lie between the last backup before this one and today before the
// clock is taken for wrong.
constexpr int ClockMarginDays = 30;

// Which backups of the log (in key order, the last one the backup just made) have expired on `today`, with
// a clock that may be wrong. Nothing expires when today is before the newest backup or the newest note's
// saving, or more than the retention and ClockMarginDays past the newest backup before the last; heldBack
// then says why. Otherwise a backup expires when the newest date of it and of the backups made before it
// is more than retentionDays before today: a backup dated back by a wrong clock goes with those made
// before it, not earlier. A retention of 0 or below, and a date that does not read, expire nothing.
PruneDecision DecidePruning(const QList<BackupLogRow>& rowsByKey, int retentionDays, const QDate& today,
                            const QDate& newestNote);

// The date of a stored date-time text; invalid when it does not read as one.
QDate StoredDate(const QString& text);
