#include "shell/GridConfigStore.h"

#include "core/AppGlobals.h"
#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "core/LoadQuery.h"
#include "core/ui/Messages.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"
#include "shell/Clt_DM2.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

constexpr char OperatorTable[] = "aa_stafflvcfg";

// The fields a save writes: all but the key (the first field) and the ones the save sets itself.
QList<int> savedFields(const QList<db::FieldDef>& fields) {
    static const QSet<QString> own = {"gridcfgid", "stafflvcfgid", "staffid", "gridname"};
    QList<int> saved;
    for (int f = 1; f < fields.size(); ++f)
        if (!own.contains(fields[f].name.toLower()))
            saved.append(f);
    return saved;
}

QVariant savedValue(const db::FieldDef& field, const QVariant& value) {
    switch (field.type) {
    case db::FieldType::Boolean:
        return value.toBool() ? 1 : 0;
    case db::FieldType::Integer:
    case db::FieldType::Number:
        if (value.isNull() || !value.isValid())
            throw db::DbError(QStringLiteral("empty number in ") + field.name);
        return value;
    default:
        return value;
    }
}

} // namespace

void InsertStaffGridConfigRows(db::Connection& c, const GridConfigRows& rows, qint64 staffId,
                               const QString& gridName) {
    const QList<int> fields = savedFields(rows.fields);
    QStringList columns = {QStringLiteral("staffid"), QStringLiteral("gridname")};
    for (int f : fields)
        columns.append(rows.fields[f].name);
    c.catalog().require(OperatorTable, columns);
    const QString sql =
        QStringLiteral("insert into aa_stafflvcfg (%1) values (%2)")
            .arg(columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u','));
    for (const QVariantList& row : rows.rows) {
        QVariantList values = {staffId, gridName};
        for (int f : fields)
            values.append(savedValue(rows.fields[f], row.value(f)));
        c.execute(sql, values);
    }
}

namespace {

// The operator's own rows of the grid; false when he has none.
bool loadOwnRows(db::MemTable& target, const QString& gridName, bool visibleOnly) {
    SqlCondition condition = SqlText::equals(QStringLiteral("staffid"), CurrentStaffId) &&
                             SqlText::equals(QStringLiteral("gridname"), gridName);
    if (visibleOnly)
        condition = condition && SqlText(QStringLiteral("m_showflag=1"));
    LoadQuery(target, QueryMode::AllRows, OperatorTable, "*",
              visibleOnly ? SqlOrder("m_colno asc") : SqlOrder("m_showflag asc,m_colno asc"), 1, condition);
    return target.isActive() && !target.isEmpty();
}

// Adds to the operator's own rows, hidden, the grid's default rows of the columns they lack (columns a later
// release brought), so that his configuration offers them; what he sees stays as it was.
void offerNewColumns(db::MemTable& own, const QString& gridName) {
    db::MemTable defaults;
    LoadDefaultGridConfig(defaults, gridName, false);
    const QString column = QStringLiteral("s_truecolname");
    const int ownColumn = own.fieldIndex(column), defaultColumn = defaults.fieldIndex(column);
    const int position = own.fieldIndex(QStringLiteral("m_colno"));
    if (!defaults.isActive() || ownColumn < 0 || defaultColumn < 0 || position < 0)
        return;
    QSet<QString> present;
    int last = 0;
    for (int r = 0; r < own.rowCount(); ++r) {
        present.insert(own.value(r, ownColumn).toString().toLower());
        last = std::max(last, own.value(r, position).toInt());
    }
    int added = 0;
    for (int d = 0; d < defaults.rowCount(); ++d) {
        if (present.contains(defaults.value(d, defaultColumn).toString().toLower()))
            continue;
        // Hidden rows come first, these in the defaults' order.
        own.moveTo(added);
        own.insert();
        for (int f = 0; f < own.fieldCount(); ++f) {
            const QString name = own.field(f).name.toLower();
            const int from = defaults.fieldIndex(name);
            if (name == QLatin1String("staffid"))
                own.setValue(f, CurrentStaffId);
            else if (name == QLatin1String("m_showflag"))
                own.setValue(f, 0);
            else if (f == position)
                own.setValue(f, ++last);
            else if (from >= 0 && name != QLatin1String("stafflvcfgid"))
                own.setValue(f, defaults.value(d, from));
        }
        own.post();
        ++added;
    }
    if (added > 0) {
        own.mergeChangeLog();
        own.first();
    }
}

} // namespace

QString LoadGridConfig(db::MemTable& target, const QString& gridName, bool visibleOnly) {
    if (loadOwnRows(target, gridName, visibleOnly)) {
        if (!visibleOnly)
            offerNewColumns(target, gridName);
        return CustomConfigText;
    }
    LoadDefaultGridConfig(target, gridName, visibleOnly);
    return DefaultConfigText;
}

void LoadLabelConfig(db::MemTable& target, const QString& gridName) {
    if (!loadOwnRows(target, gridName, true))
        LoadDefaultGridConfig(target, gridName, false);
}

QString LoadGridConfig(const QString& gridName, bool visibleOnly) {
    if (!Clt_DM1)
        return {};
    return LoadGridConfig(Clt_DM1->FDM_GridCfg, gridName, visibleOnly);
}

namespace {

// A grid whose configuration cannot be read is logged and said: the load runs on a worker, so the box
// shows on the UI thread once its loop runs.
void ReportUnreadableConfig(const QString& gridName, const QString& sql, const QString& error) {
    WriteErrorLog(0, -1, 0, QStringLiteral("A_10000"),
                  error + QStringLiteral("(") + sql + QStringLiteral(")"));
    const QString text = QStringLiteral("表格“%1”的列配置无法读取，表格文件可能已损坏：\r\n%2\r\n%3")
                             .arg(gridName, QDir::toNativeSeparators(AppPath(GridCfgFileName())), error);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [text] { ShowInfo(text); }, Qt::QueuedConnection);
}

} // namespace

void LoadDefaultGridConfig(db::MemTable& target, const QString& gridName, bool visibleOnly) {
    target.close();
    const QString sql = visibleOnly
                            ? QStringLiteral("select * from xt_gridcfg where gridname=? and m_showflag=1 "
                                             "order by m_colno asc")
                            : QStringLiteral("select * from xt_gridcfg where gridname=? "
                                             "order by m_showflag asc,m_colno asc");
    try {
        if (!ConnectionPool)
            return;
        db::PooledConnection c = ConnectionPool->open(GridCfgPoolName);
        db::Statement statement = c->prepare(sql);
        statement.bindAll({gridName});
        target.load(statement);
    } catch (const std::exception& e) {
        target.close();
        ReportUnreadableConfig(gridName, sql, ExceptionText(e));
    }
}

GridConfigRows GridConfigRows::of(const db::MemTable& table) {
    GridConfigRows out;
    for (int f = 0; f < table.fieldCount(); ++f)
        out.fields.append(table.field(f));
    for (int r = 0; r < table.rowCount(); ++r) {
        QVariantList row;
        for (int f = 0; f < table.fieldCount(); ++f)
            row.append(table.value(r, f));
        out.rows.append(row);
    }
    return out;
}

QString SaveStaffGridConfig(const GridConfigRows& rows, const QString& gridName) {
    try {
        db::PooledConnection c = OpenDataConnection();
        db::Transaction transaction(*c);
        c->execute(QStringLiteral("delete from aa_stafflvcfg where staffid=? and gridname=?"),
                   {CurrentStaffId, gridName});
        InsertStaffGridConfigRows(*c, rows, CurrentStaffId, gridName);
        transaction.commit();
        return {};
    } catch (const std::exception&) {
        return QStringLiteral("保存失败！");
    }
}

namespace {

// The decimal places of a number column by its display format code, as the shipped rows give them.
int DecimalPlacesOfFormat(const QString& code) {
    static const QHash<QString, int> places = {{"#.##", 2},    {"#.###", 3},    {"#.####", 2},
                                               {"#.#####", 5}, {"#.######", 6}, {"#.##########", 4}};
    return places.value(code, 0);
}

} // namespace

void CompleteDefaultGridRows() {
    try {
        db::PooledConnection c = ConnectionPool->open(GridCfgPoolName);
        QList<std::pair<qint64, int>> missing;
        db::Statement st = c->prepare(QStringLiteral(
            "select gridcfgid,d_coldisplayformat from xt_gridcfg where d_decimalplaces is null"));
        while (st.step())
            missing.append({st.int64(0), DecimalPlacesOfFormat(st.text(1))});
        if (missing.isEmpty())
            return;
        db::Transaction transaction(*c);
        for (const auto& [key, places] : missing)
            c->execute(QStringLiteral("update xt_gridcfg set d_decimalplaces=? where gridcfgid=?"),
                       {places, key});
        transaction.commit();
    } catch (const std::exception& e) {
        WriteErrorLog(0, -1, 0, QStringLiteral("A_10000"),
                      ExceptionText(e) + QStringLiteral("(补全表格默认配置)"));
    }
}
