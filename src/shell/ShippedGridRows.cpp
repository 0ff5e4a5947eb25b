#include "shell/ShippedGridRows.h"

#include "core/AppGlobals.h"
#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/DbError.h"

#include <QFile>
#include <QStringList>

#include <memory>

namespace {

// A grid whose default rows changed, the file that ships them now and the files earlier releases shipped.
struct ShippedGrid {
    const char* name;
    const char* file;
    QStringList earlierFiles;
};

const ShippedGrid ShippedGrids[] = {
    {"单据统计明细",
     "75_statistics.sql",
     {QStringLiteral("earlier/75_statistics.1.sql"), QStringLiteral("earlier/75_statistics.2.sql")}},
};

QString shippedText(const QString& file) {
    QFile f(QStringLiteral(":/gridcfg/") + file);
    if (!f.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("程序缺少表格定义：") + file);
    return QString::fromUtf8(f.readAll());
}

// A grid file in memory holding only what one shipped file lays out.
std::unique_ptr<db::Connection> shippedGridFile(const QString& file) {
    auto memory = std::make_unique<db::Connection>(QString(), db::Connection::Mode::Memory);
    memory->exec(shippedText(QStringLiteral("00_tables.sql")));
    memory->exec(shippedText(file));
    return memory;
}

// The grid's rows as texts, by key: every column but the decimal places.
QList<QStringList> gridRows(db::Connection& c, const QString& grid) {
    db::Statement st =
        c.prepare(QStringLiteral("select * from xt_gridcfg where gridname=? order by gridcfgid"));
    st.bindAll({grid});
    QList<QStringList> rows;
    while (st.step()) {
        QStringList row;
        for (int i = 0; i < st.columnCount(); ++i)
            if (st.columnName(i).compare(QLatin1String("d_decimalplaces"), Qt::CaseInsensitive) != 0)
                row << (st.isNull(i) ? QStringLiteral("\x01") : st.text(i));
        rows << row;
    }
    return rows;
}

bool asShippedEarlier(db::Connection& file, const ShippedGrid& grid) {
    const QList<QStringList> rows = gridRows(file, QString::fromUtf8(grid.name));
    for (const QString& earlier : grid.earlierFiles)
        if (gridRows(*shippedGridFile(earlier), QString::fromUtf8(grid.name)) == rows)
            return true;
    return false;
}

// Replaces the grid's rows of the file with those the shipped file lays out, in the caller's transaction.
void replaceRows(db::Connection& file, const ShippedGrid& grid) {
    const QString name = QString::fromUtf8(grid.name);
    std::unique_ptr<db::Connection> shipped = shippedGridFile(QString::fromLatin1(grid.file));
    db::Statement st =
        shipped->prepare(QStringLiteral("select * from xt_gridcfg where gridname=? order by gridcfgid"));
    st.bindAll({name});
    file.execute(QStringLiteral("delete from xt_gridcfg where gridname=?"), {name});
    while (st.step()) {
        QStringList columns;
        QVariantList values;
        for (int i = 0; i < st.columnCount(); ++i) {
            columns << st.columnName(i);
            values << st.value(i);
        }
        file.catalog().require(QStringLiteral("xt_gridcfg"), columns);
        // Column names from the program's own table definition, checked against the file.
        file.execute(
            QStringLiteral("insert into xt_gridcfg (%1) values (%2)")
                .arg(columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u',')),
            values);
    }
}

} // namespace

void UpgradeShippedGridRows() {
    try {
        db::PooledConnection c = ConnectionPool->open(GridCfgPoolName);
        for (const ShippedGrid& grid : ShippedGrids) {
            if (!asShippedEarlier(*c, grid))
                continue;
            db::Transaction transaction(*c);
            replaceRows(*c, grid);
            transaction.commit();
        }
    } catch (const std::exception& e) {
        WriteErrorLog(0, -1, 0, QStringLiteral("A_10000"),
                      ExceptionText(e) + QStringLiteral("(更新表格默认配置)"));
    }
}
