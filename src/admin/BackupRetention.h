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

// The days that count for the age of a backup, from the dates of the backups made after it, in the order
// they were made. A day counts only when a backup's date is exactly one day past the newest date seen so
// far: the shop worked the day after. A date back (a clock set back, or the first right date after a clock
// set ahead) and a jump ahead of more than a day (a shop closed, or a clock set ahead) add nothing, so no
// clock a machine can have, set wrong and then right, ages a backup faster than the right one would. A
// shop closed for a day or more keeps its backups those days longer. A jump that a date back follows
// before any day counted was a clock set ahead: the newest date goes back to that date, or to the one
// before the jump when that is later, so that the count goes on once the clock is right again, and no day
// is ever counted twice.
class BackupDayCount {
public:
    BackupDayCount() = default;
    // A count that has seen dates up to `newest`, counted `counted` days, and, when `beforeJump` is valid,
    // last jumped ahead from that date with no day counted since.
    explicit BackupDayCount(const QDate& newest, int counted = 0, const QDate& beforeJump = {})
        : m_newest(newest), m_beforeJump(beforeJump), m_counted(counted) {}

    // How a date moved the count.
    enum class Step { First, Counted, SameDay, Back, Jump };
    // Takes the date of the next backup (or today); an invalid date changes nothing (SameDay).
    Step see(const QDate& date);
    int counted() const { return m_counted; }
    QDate newest() const { return m_newest; }
    QDate beforeJump() const { return m_beforeJump; }

private:
    QDate m_newest;
    QDate m_beforeJump;
    int m_counted = 0;
};

// Which backups of the log (in key order, the last one the backup just made) have expired on `today`, with
// clocks that may have been wrong at any of the backups. The age of a backup is the days BackupDayCount
// counts over the backups made after it and today; for a backup whose time is before the newest time seen
// (made under a clock set back, so perhaps on the day the next count falls on) the first of them counts
// nothing. A backup expires when that age is more than
// retentionDays and it is not among the backups of the newest retentionDays + 1 days that have a backup (by
// the dates of the backups from the newest back), which stay whatever their dates say. Nothing expires when
// today is before the newest note's saving. heldBack says how many backups their dates alone would let
// expire (the date more than retentionDays before today) are kept, and why; it says the computer's date
// may be wrong only where a date went back, since a shop closed for a while explains a jump ahead. A
// retention of 0 or below expires nothing; a date that does not read neither expires nor counts.
PruneDecision DecidePruning(const QList<BackupLogRow>& rowsByKey, int retentionDays, const QDate& today,
                            const QDate& newestNote);

// The date of a stored date-time text; invalid when it does not read as one.
QDate StoredDate(const QString& text);
