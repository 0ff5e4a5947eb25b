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

// What a pruning does: the keys of the expired rows, and, when it keeps backups that their dates alone
// would let expire, why ("" when it keeps none of them).
struct PruneDecision {
    QList<qint64> expired;
    QString heldBack;
};

// The longest step forward between one backup's date and the next's that is taken for time that passed: a
// longer one may be a clock set wrong as well as a shop closed that long, and counts nothing.
constexpr int LongestCountedStepDays = 30;

// Which backups of the log (in key order, the last one the backup just made) have expired on `today`, with
// clocks that may have been wrong at any of the backups. The age of a backup is not its date's distance
// from today but the time the clock moved forward from one backup to the next after it, and from the last
// to today, counting only steps of 1 to LongestCountedStepDays days: a clock set back or far ahead adds
// nothing, so that no wrong clock ages a backup faster than the right one would. A backup expires when that
// age is more than retentionDays and it is not one of the newest retentionDays + 1 backups, which stay
// whatever their dates say. Nothing expires when today is before the newest note's saving. heldBack says
// how many backups their dates alone would let expire (the date more than retentionDays before today) are
// kept, and why. A retention of 0 or below expires nothing; a date that does not read neither expires nor
// counts.
PruneDecision DecidePruning(const QList<BackupLogRow>& rowsByKey, int retentionDays, const QDate& today,
                            const QDate& newestNote);

// The date of a stored date-time text; invalid when it does not read as one.
QDate StoredDate(const QString& text);
