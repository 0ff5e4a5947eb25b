#include "shell/MaintenanceTools.h"

#include "core/DataConnection.h"
#include "core/Pinyin.h"
#include "core/RecordKeys.h"
#include "platform/db/DbError.h"
#include "platform/net/Sntp.h"

#include <QDateTime>
#include <QStringList>
#include <cmath>

namespace {

const QString Failed = QStringLiteral("刷新失败！");

// The reference NTP daemon steps the clock by more than this only when told to; past it the operator is
// asked.
constexpr qint64 LargestUnaskedStepMs = 1000 * 1000;
constexpr qint64 DayMs = 24 * 3600 * 1000;

QString OffsetText(qint64 offsetMs) {
    const QString seconds = QString::number(std::abs(double(offsetMs)) / 1000.0, 'f', 1);
    QString text =
        (offsetMs >= 0 ? QStringLiteral("慢") : QStringLiteral("快")) + seconds + QStringLiteral("秒");
    if (std::abs(offsetMs) >= DayMs)
        text += QStringLiteral("（约%1天）").arg(std::abs(offsetMs) / DayMs);
    return text;
}

// How the computer's clock compares with the server's, as a sentence without its full stop.
QString ComparedText(qint64 offsetMs) {
    if (QString::number(std::abs(double(offsetMs)) / 1000.0, 'f', 1) == QLatin1String("0.0"))
        return QStringLiteral("电脑时间与标准时间一致");
    return QStringLiteral("电脑时间比标准时间") + OffsetText(offsetMs);
}

QString WithReason(const QString& reason) {
    return Failed + QStringLiteral("\r\n原因：") + reason;
}

QString StepQuestionText(qint64 offsetMs) {
    const QDateTime server = QDateTime::currentDateTime().addMSecs(offsetMs);
    return QStringLiteral("时间服务器的时间是 %1，电脑时间比它%2。\r\n要把电脑时间改成时间服务器的时间吗？")
        .arg(server.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), OffsetText(offsetMs));
}

// The counters themselves, the column configurations, and the kept serials of the numbering (derived from
// the codes).
bool IsSkipped(const QString& table) {
    return table == QLatin1String("xt_tablekey") || table == QLatin1String("xt_gridcfg") ||
           table == QLatin1String("aa_stafflvcfg") || table == QLatin1String("xt_billserial");
}

bool HasKeyPrefix(const QString& prefix) {
    static const QStringList prefixes = {"aa_", "pr_", "sm_", "ss_", "xt_"};
    return prefixes.contains(prefix);
}

QString QuotedName(QString name) {
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The plain tables of the file: not the text indexes of the note searches (virtual tables) nor the tables
// that hold their contents (shadow tables).
QStringList TableNames(db::Connection& c) {
    QStringList names;
    db::Statement st = c.prepare(QStringLiteral(
        "select name from pragma_table_list where schema='main' and type='table' order by name"));
    while (st.step())
        names << st.text(0).remove(QLatin1Char('`'));
    return names;
}

void RepairKey(db::Connection& c, const QString& table, const QString& key) {
    c.catalog().require(table, {key});
    if (NextTableKey(c, table) <= 0)
        throw db::DbError(QStringLiteral("取记录编号失败：") + table);
    const qint64 maxKey =
        c.scalar(QStringLiteral("select max(%1) as iMaxID from %2").arg(QuotedName(key), QuotedName(table)))
            .toLongLong();
    c.execute(QStringLiteral("update xt_tablekey set maxkey=? where tablename=?"), {maxKey, table});
}

void RepairNameCodes(db::Connection& c, const QString& table, const QString& key) {
    c.catalog().require(table, {QStringLiteral("name"), QStringLiteral("namecode"), key});
    QList<std::pair<qint64, QString>> rows;
    db::Statement st =
        c.prepare(QStringLiteral("select name,%1 from %2").arg(QuotedName(key), QuotedName(table)));
    while (st.step())
        rows.append({st.int64(1), st.text(0)});
    const QString update =
        QStringLiteral("update %1 set namecode=? where %2=?").arg(QuotedName(table), QuotedName(key));
    for (const auto& [id, name] : rows)
        c.execute(update, {PinyinInitials(name), id});
}

} // namespace

QString SyncPcTime(const QString& host, quint16 port, int timeoutMs, const ClockSetter& setClock,
                   const StepQuestion& askToStep) {
    try {
        const net::SntpResult answer = net::querySntp(host, port, timeoutMs);
        if (!answer.ok)
            return WithReason(answer.error + QStringLiteral("。"));
        if (std::abs(answer.offsetMs) > LargestUnaskedStepMs &&
            !(askToStep && askToStep(StepQuestionText(answer.offsetMs))))
            return WithReason(QStringLiteral("电脑时间未修改。\r\n") + ComparedText(answer.offsetMs) +
                              QStringLiteral("。"));
        QString error;
        switch (setClock(answer.offsetMs, &error)) {
        case os::ClockResult::Set:
            return QStringLiteral("刷新成功！");
        case os::ClockResult::NotAllowed:
            return WithReason(QStringLiteral("本程序没有修改电脑时间的权限。\r\n") +
                              ComparedText(answer.offsetMs) + QStringLiteral("。"));
        case os::ClockResult::Failed:
            return error.isEmpty() ? Failed : WithReason(error);
        }
    } catch (...) {
    }
    return Failed;
}

QString RepairTableKeys(int mode) {
    if (mode != 0 && mode != 1)
        return {};
    try {
        db::PooledConnection c = OpenDataConnection();
        db::Transaction transaction(*c);
        for (const QString& table : TableNames(*c)) {
            if (IsSkipped(table))
                continue;
            const QString prefix = table.left(3);
            const QString key = table.mid(3) + QStringLiteral("id");
            if (mode == 0 && HasKeyPrefix(prefix))
                RepairKey(*c, table, key);
            else if (mode == 1 && prefix == QLatin1String("aa_") && table != QLatin1String("aa_goodsprice"))
                RepairNameCodes(*c, table, key);
        }
        transaction.commit();
        return {};
    } catch (...) {
        return Failed;
    }
}
