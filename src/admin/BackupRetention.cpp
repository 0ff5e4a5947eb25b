#include "admin/BackupRetention.h"

#include <QStringList>
#include <utility>

namespace {

QString day(const QDate& date) {
    return date.toString(Qt::ISODate);
}

// The days a step from one backup's date to the next adds to the age of the backups before it.
int countedDays(const QDate& from, const QDate& to) {
    const qint64 step = from.daysTo(to);
    return step >= 1 && step <= LongestCountedStepDays ? int(step) : 0;
}

// Why a step counted nothing, "" when it counted in full.
QString uncountedStep(const QDate& from, const QDate& to, bool toToday) {
    const qint64 step = from.daysTo(to);
    const QString when =
        toToday ? QStringLiteral("今天（%1）").arg(day(to)) : QStringLiteral("备份日期（%1）").arg(day(to));
    if (step < 0)
        return when + QStringLiteral("早于上一次备份的日期（%1）").arg(day(from));
    if (step > LongestCountedStepDays)
        return when + QStringLiteral("距上一次备份（%1）已有%2天").arg(day(from)).arg(step);
    return {};
}

} // namespace

QDate StoredDate(const QString& text) {
    return QDate::fromString(text.trimmed().left(10), Qt::ISODate);
}

PruneDecision DecidePruning(const QList<BackupLogRow>& rowsByKey, int retentionDays, const QDate& today,
                            const QDate& newestNote) {
    PruneDecision decision;
    if (retentionDays <= 0 || rowsByKey.isEmpty())
        return decision;
    const qsizetype count = rowsByKey.size();
    QList<QDate> made(count);
    for (qsizetype i = 0; i < count; ++i)
        made[i] = StoredDate(rowsByKey[i].madeText);
    // From the newest backup back: the age counted from each backup's date to today, and the steps that
    // counted nothing, each with the backup it follows.
    QList<int> age(count, 0);
    QList<std::pair<qsizetype, QString>> uncounted;
    QDate later = today;
    bool laterIsToday = true;
    int counted = 0;
    for (qsizetype i = count - 1; i >= 0; --i) {
        if (!made[i].isValid())
            continue;
        counted += countedDays(made[i], later);
        if (const QString why = uncountedStep(made[i], later, laterIsToday); !why.isEmpty())
            uncounted.prepend({i, why});
        age[i] = counted;
        later = made[i];
        laterIsToday = false;
    }
    const bool noteLater = newestNote.isValid() && today < newestNote;
    const qsizetype newestKept = count - (qsizetype(retentionDays) + 1);
    int held = 0;
    qsizetype oldestHeld = count;
    bool heldByCount = false;
    for (qsizetype i = 0; i < count; ++i) {
        const bool datedOut = made[i].isValid() && made[i].daysTo(today) > retentionDays;
        const bool aged = made[i].isValid() && age[i] > retentionDays && !noteLater;
        if (aged && i < newestKept)
            decision.expired << rowsByKey[i].key;
        else if (datedOut) {
            ++held;
            oldestHeld = qMin(oldestHeld, i);
            heldByCount = heldByCount || aged;
        }
    }
    if (held == 0)
        return decision;
    QStringList why;
    if (noteLater)
        why << QStringLiteral("今天（%1）早于最新单据的保存日期（%2）").arg(day(today), day(newestNote));
    // The steps after the oldest backup kept that counted nothing.
    for (const auto& [after, step] : uncounted)
        if (after >= oldestHeld && !why.contains(step))
            why << step;
    if (heldByCount)
        why << QStringLiteral("最近的%1个备份总会保留").arg(retentionDays + 1);
    const bool clock = noteLater || why.size() > (heldByCount ? 1 : 0);
    decision.heldBack = (clock ? QStringLiteral("计算机的日期可能有误，") : QString()) +
                        QStringLiteral("%1个过期备份未清理：").arg(held) + why.join(QStringLiteral("；")) +
                        QStringLiteral("。");
    return decision;
}
