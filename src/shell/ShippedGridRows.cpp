#include "shell/ShippedGridRows.h"

#include "core/AppGlobals.h"
#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/DbError.h"
#include "shell/ShippedSamples.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <map>
#include <memory>

namespace {

const QString GridFolder = QStringLiteral(":/gridcfg");
const QString TablesFile = QStringLiteral("00_tables.sql");

QString shippedText(const QString& file) {
    QFile f(GridFolder + u'/' + file);
    if (!f.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("程序缺少表格定义：") + file);
    return QString::fromUtf8(f.readAll());
}

// A grid file in memory holding only what one form of a shipped file lays out.
std::unique_ptr<db::Connection> gridFileOf(const QByteArray& form) {
    auto memory = std::make_unique<db::Connection>(QString(), db::Connection::Mode::Memory);
    memory->exec(shippedText(TablesFile));
    memory->exec(QString::fromUtf8(form));
    return memory;
}

// A grid's rows, by key: every column but the decimal places (which the start completes in a file of a
// release that had none).
QByteArray gridRows(db::Connection& c, const QString& grid) {
    db::Statement st =
        c.prepare(QStringLiteral("select * from xt_gridcfg where gridname=? order by gridcfgid"));
    st.bindAll({grid});
    QStringList rows;
    while (st.step()) {
        QStringList row;
        for (int i = 0; i < st.columnCount(); ++i)
            if (st.columnName(i).compare(QLatin1String("d_decimalplaces"), Qt::CaseInsensitive) != 0)
                row << (st.isNull(i) ? QStringLiteral("\x01") : st.text(i));
        rows << row.join(u'\x1f');
    }
    return rows.join(u'\x1e').toUtf8();
}

QStringList gridNames(db::Connection& c) {
    db::Statement st =
        c.prepare(QStringLiteral("select distinct gridname from xt_gridcfg order by gridname"));
    QStringList names;
    while (st.step())
        names << st.text(0);
    return names;
}

// Replaces the grid's rows of the file with those the shipped file lays out, in the caller's transaction.
void replaceRows(db::Connection& file, db::Connection& shipped, const QString& name) {
    db::Statement st =
        shipped.prepare(QStringLiteral("select * from xt_gridcfg where gridname=? order by gridcfgid"));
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

// Brings the file's grids that one shipped file lays out up to it, where the file's rows of a grid are
// still those of a form an earlier release shipped.
void upgradeGrids(db::Connection& file, const QString& shippedFile) {
    const SampleForms forms = ShippedSampleForms(GridFolder, shippedFile);
    if (forms.current.isEmpty())
        return;
    std::map<const char*, std::unique_ptr<db::Connection>> laidOut; // each form's grid file, by its text
    const auto gridFile = [&](const QByteArray& form) -> db::Connection& {
        std::unique_ptr<db::Connection>& c = laidOut[form.constData()];
        if (!c)
            c = gridFileOf(form);
        return *c;
    };
    db::Connection& current = gridFile(forms.current);
    for (const QString& grid : gridNames(current)) {
        const auto rows = [&](const QByteArray& form) { return gridRows(gridFile(form), grid); };
        if (!IsEarlierForm(gridRows(file, grid), forms, rows))
            continue;
        db::Transaction transaction(file);
        replaceRows(file, current, grid);
        transaction.commit();
    }
}

} // namespace

void UpgradeShippedGridRows() {
    try {
        db::PooledConnection c = ConnectionPool->open(GridCfgPoolName);
        for (const QString& file : QDir(GridFolder).entryList({QStringLiteral("*.sql")}, QDir::Files))
            if (file != TablesFile)
                upgradeGrids(*c, file);
    } catch (const std::exception& e) {
        WriteErrorLog(0, -1, 0, QStringLiteral("A_10000"),
                      ExceptionText(e) + QStringLiteral("(更新表格默认配置)"));
    }
}
