#include "admin/BackupRetention.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

const QString StoredTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QString day(const QDate& date) {
    return date.toString(Qt::ISODate);
}

// The steps that counted nothing after the oldest backup kept, as the hold-back names them.
struct UncountedSteps {
    int back = 0;
    QString lastBack; // the latest date back, with the newest date it went back from
    int jumps = 0;
    qint64 longestJump = 0;
    QString today; // today's own step when it counted nothing
    bool todayBack = false;

    void note(BackupDayCount::Step step, const QDate& date, const QDate& newest, bool isToday) {
        const qint64 days = newest.daysTo(date);
        if (isToday && step == BackupDayCount::Step::Back) {
            today = QStringLiteral("今天（%1）早于最新的备份日期（%2）").arg(day(date), day(newest));
            todayBack = true;
        } else if (isToday && step == BackupDayCount::Step::Jump)
            today = QStringLiteral("今天（%1）距最新的备份日期（%2）已有%3天")
                        .arg(day(date), day(newest))
                        .arg(days);
        else if (step == BackupDayCount::Step::Back) {
            ++back;
            lastBack = QStringLiteral("%1早于%2").arg(day(date), day(newest));
        } else if (step == BackupDayCount::Step::Jump) {
            ++jumps;
            longestJump = qMax(longestJump, days);
        }
    }
    bool clockWentBack() const { return back > 0 || todayBack; }
    QStringList reasons() const {
        QStringList why;
        if (back > 0)
            why << QStringLiteral(
                       "%1次备份的日期早于此前最新的备份日期（最近一次：%2），这些备份不计入保留天数")
                       .arg(back)
                       .arg(lastBack);
        if (jumps > 0)
            why << QStringLiteral(
                       "%1次备份距此前最新的备份日期超过一天（最长%2天），其间没有备份的日子不计入保留天数")
                       .arg(jumps)
                       .arg(longestJump);
        if (!today.isEmpty())
            why << today;
        return why;
    }
};

} // namespace

BackupDayCount::Step BackupDayCount::see(const QDate& date) {
    if (!date.isValid())
        return Step::SameDay;
    if (!m_newest.isValid()) {
        m_newest = date;
        return Step::First;
    }
    const qint64 step = m_newest.daysTo(date);
    if (step == 0)
        return Step::SameDay;
    if (step < 0) {
        if (m_beforeJump.isValid())
            m_newest = qMax(date, m_beforeJump);
        m_beforeJump = {};
        return Step::Back;
    }
    if (step > 1) {
        if (!m_beforeJump.isValid())
            m_beforeJump = m_newest;
        m_newest = date;
        return Step::Jump;
    }
    m_newest = date;
    m_beforeJump = {};
    ++m_counted;
    return Step::Counted;
}

QDate StoredDate(const QString& text) {
    return QDate::fromString(text.trimmed().left(10), Qt::ISODate);
}

namespace {

// How the backups of the log stand in the count of days, in key order.
struct DayTable {
    QList<QDate> made;
    QList<int>
        countedAt; // the days counted when each was made (one more for one made under a clock set back)
    QList<BackupDayCount::Step> steps;
    QList<QDate> newestBefore;
    QList<qsizetype> evidence; // the backup each one's count rests on, -1 for none
    QDate newestBackup;
    BackupDayCount::Step todayStep = BackupDayCount::Step::SameDay;
    int counted = 0; // the days counted up to today
};

// A backup dated before the newest date seen, or on it but at an earlier time, was made under a clock set
// back: it may have been made as late as the day after that newest date, so the first day counted after it
// may be the day it was made on, and counts nothing for it. The last backup of that newest date is its
// evidence, kept while it is, so that the count stays what it was when older backups go; so is the backup a
// jump ahead left (a date back after the jump takes the count back there), and, for a backup of the newest
// date, the one before it of that date.
DayTable dayTable(const QList<BackupLogRow>& rowsByKey, const QDate& today) {
    const qsizetype count = rowsByKey.size();
    DayTable t{QList<QDate>(count),
               QList<int>(count, 0),
               QList<BackupDayCount::Step>(count),
               QList<QDate>(count),
               QList<qsizetype>(count, -1),
               {},
               BackupDayCount::Step::SameDay,
               0};
    BackupDayCount days;
    QHash<QDate, qsizetype> lastOfDate;
    QList<QDateTime> times(count);
    for (qsizetype i = 0; i < count; ++i) {
        t.made[i] = StoredDate(rowsByKey[i].madeText);
        times[i] = QDateTime::fromString(rowsByKey[i].madeText.trimmed(), StoredTimeFormat);
        t.newestBefore[i] = days.newest();
        const auto last = lastOfDate.constFind(t.newestBefore[i]);
        const bool setBack =
            t.made[i].isValid() && last != lastOfDate.cend() &&
            (t.made[i] < t.newestBefore[i] || (times[i].isValid() && times[i] < times[*last]));
        t.steps[i] = days.see(t.made[i]);
        t.countedAt[i] = days.counted() + (setBack ? 1 : 0);
        if (last != lastOfDate.cend() && (setBack || t.steps[i] == BackupDayCount::Step::Jump ||
                                          t.steps[i] == BackupDayCount::Step::SameDay))
            t.evidence[i] = *last;
        if (t.made[i].isValid()) {
            const auto mine = lastOfDate.constFind(t.made[i]);
            if (mine == lastOfDate.cend() || !(times[i] < times[*mine]))
                lastOfDate.insert(t.made[i], i);
        }
    }
    t.newestBackup = days.newest();
    t.todayStep = days.see(today);
    t.counted = days.counted();
    return t;
}

// From the newest backup back: the backups of the newest retentionDays + 1 days that have a backup, today
// (the day of the backup just made) among them.
QList<bool> guardedBackups(const QList<QDate>& made, int retentionDays, const QDate& today) {
    QList<bool> guarded(made.size(), false);
    QSet<QDate> guardDays{today};
    for (qsizetype i = made.size() - 1; i >= 0; --i) {
        if (made[i].isValid())
            guardDays.insert(made[i]);
        if (guardDays.size() > retentionDays + 1)
            break;
        guarded[i] = true;
    }
    return guarded;
}

// The backups that stay: not aged, guarded, without a date, the evidence of one that stays, and every one
// after one that stays (backups expire oldest first: the days counted for a backup kept are those of the
// backups after it, which stay with it).
QList<bool> keptBackups(const DayTable& t, const QList<bool>& aged, const QList<bool>& guarded) {
    const qsizetype count = t.made.size();
    QList<bool> kept(count, false);
    for (qsizetype i = count - 1; i >= 0; --i) {
        kept[i] = kept[i] || !t.made[i].isValid() || !aged[i] || guarded[i];
        if (kept[i] && t.evidence[i] >= 0)
            kept[t.evidence[i]] = true;
    }
    bool keptBefore = false;
    for (qsizetype i = 0; i < count; ++i) {
        kept[i] = kept[i] || keptBefore;
        keptBefore = keptBefore || (kept[i] && t.made[i].isValid());
    }
    return kept;
}

} // namespace

PruneDecision DecidePruning(const QList<BackupLogRow>& rowsByKey, int retentionDays, const QDate& today,
                            const QDate& newestNote) {
    PruneDecision decision;
    if (retentionDays <= 0 || rowsByKey.isEmpty())
        return decision;
    const qsizetype count = rowsByKey.size();
    const DayTable t = dayTable(rowsByKey, today);
    const QList<bool> guarded = guardedBackups(t.made, retentionDays, today);
    const bool noteLater = newestNote.isValid() && today < newestNote;
    QList<bool> aged(count, false);
    for (qsizetype i = 0; i < count; ++i)
        aged[i] = t.made[i].isValid() && t.counted - t.countedAt[i] > retentionDays && !noteLater;
    const QList<bool> kept = keptBackups(t, aged, guarded);
    int held = 0;
    qsizetype oldestHeld = count;
    bool heldByGuard = false;
    for (qsizetype i = 0; i < count; ++i) {
        const bool datedOut = t.made[i].isValid() && t.made[i].daysTo(today) > retentionDays;
        if (!kept[i])
            decision.expired << rowsByKey[i].key;
        else if (datedOut) {
            ++held;
            oldestHeld = qMin(oldestHeld, i);
            heldByGuard = heldByGuard || (aged[i] && guarded[i]);
        }
    }
    if (held == 0)
        return decision;
    // The steps from the oldest backup kept on that counted nothing.
    UncountedSteps uncounted;
    for (qsizetype i = oldestHeld; i < count; ++i)
        uncounted.note(t.steps[i], t.made[i], t.newestBefore[i], false);
    uncounted.note(t.todayStep, today, t.newestBackup, true);
    QStringList why;
    if (noteLater)
        why << QStringLiteral("今天（%1）早于最新单据的保存日期（%2）").arg(day(today), day(newestNote));
    why << uncounted.reasons();
    if (heldByGuard)
        why << QStringLiteral("最近%1个有备份的日子的备份总会保留").arg(retentionDays + 1);
    if (why.isEmpty())
        why << QStringLiteral("备份按先后清理，较早的备份还在保留期内");
    const bool clock = noteLater || uncounted.clockWentBack();
    decision.heldBack = (clock ? QStringLiteral("计算机的日期可能有误，") : QString()) +
                        QStringLiteral("%1个过期备份未清理：").arg(held) + why.join(QStringLiteral("；")) +
                        QStringLiteral("。");
    return decision;
}
