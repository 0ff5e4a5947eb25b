#include "admin/BackupRetention.h"

namespace {

const QString Advice = QStringLiteral("计算机的日期可能有误，过期备份未清理。");

QString day(const QDate& date) {
    return date.toString(Qt::ISODate);
}

PruneDecision held(const QString& why) {
    return {{}, why + Advice};
}

} // namespace

QDate StoredDate(const QString& text) {
    return QDate::fromString(text.trimmed().left(10), Qt::ISODate);
}

PruneDecision DecidePruning(const QList<BackupLogRow>& rowsByKey, int retentionDays, const QDate& today,
                            const QDate& newestNote) {
    if (retentionDays <= 0 || rowsByKey.isEmpty())
        return {};
    // The newest date up to each row in key order, and the newest before the last row.
    QList<QDate> upTo;
    QDate newest, beforeLast;
    for (qsizetype i = 0; i < rowsByKey.size(); ++i) {
        if (i == rowsByKey.size() - 1)
            beforeLast = newest;
        const QDate made = StoredDate(rowsByKey[i].madeText);
        if (made.isValid() && (!newest.isValid() || made > newest))
            newest = made;
        upTo << (made.isValid() ? newest : QDate());
    }
    if (newest.isValid() && today < newest)
        return held(QStringLiteral("今天（%1）早于最新备份的日期（%2），").arg(day(today), day(newest)));
    if (newestNote.isValid() && today < newestNote)
        return held(
            QStringLiteral("今天（%1）早于最新单据的保存日期（%2），").arg(day(today), day(newestNote)));
    if (beforeLast.isValid() && beforeLast.daysTo(today) > retentionDays + ClockMarginDays)
        return held(QStringLiteral("今天（%1）距上一次备份（%2）已有%3天，远超保留天数%4天，")
                        .arg(day(today), day(beforeLast))
                        .arg(beforeLast.daysTo(today))
                        .arg(retentionDays));
    PruneDecision decision;
    for (qsizetype i = 0; i < rowsByKey.size(); ++i)
        if (upTo[i].isValid() && upTo[i].daysTo(today) > retentionDays)
            decision.expired << rowsByKey[i].key;
    return decision;
}
