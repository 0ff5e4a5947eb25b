#pragma once

#include "platform/db/FieldType.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace db {
class Connection;
class MemTable;
} // namespace db

// The column configuration of the grids: an operator's own rows in aa_stafflvcfg by staffid and grid name,
// the defaults in xt_gridcfg of the grid database.

inline const QString DefaultConfigText = QStringLiteral("默认配置");
inline const QString CustomConfigText = QStringLiteral("自定义配置");

// Fills the table with the current operator's rows of the grid (only the shown ones, by m_colno, when
// visibleOnly; else hidden rows first, then by m_colno, with the default rows of the columns his rows lack
// added hidden); when he has none, with the default rows.
// Returns CustomConfigText or DefaultConfigText.
QString LoadGridConfig(db::MemTable& target, const QString& gridName, bool visibleOnly);
// The same into the data module's FDM_GridCfg.
QString LoadGridConfig(const QString& gridName, bool visibleOnly);
// Fills the table with the grid's default rows. On an error it stays closed, the error is logged ("A_10000")
// and a box naming the grid and the grid file shows on the UI thread once its event loop runs.
void LoadDefaultGridConfig(db::MemTable& target, const QString& gridName, bool visibleOnly);

// Gives the default rows of the grid file that lack their decimal places (files laid out by earlier
// releases) the places of their display format, so that every grid's configuration can be saved. Run at
// start; a failure is logged ("A_10000"). Never throws.
void CompleteDefaultGridRows();

// The rows that relabel an editor: the operator's shown rows of the grid name, or all its default rows.
void LoadLabelConfig(db::MemTable& target, const QString& gridName);

// The rows of a column configuration, taken from a table on the UI thread for a save on a worker.
struct GridConfigRows {
    QList<db::FieldDef> fields;
    QList<QVariantList> rows;
    static GridConfigRows of(const db::MemTable& table);
};

// Replaces the current operator's rows of the grid with these rows in one transaction: "" on success,
// else "保存失败！" (an empty number among the values fails the whole save; the earlier rows stay).
QString SaveStaffGridConfig(const GridConfigRows& rows, const QString& gridName);
// Inserts the rows as the operator's rows of the grid on the connection, inside the caller's transaction.
// Throws DbError (an empty number among the values, a column aa_stafflvcfg lacks).
void InsertStaffGridConfigRows(db::Connection& c, const GridConfigRows& rows, qint64 staffId,
                               const QString& gridName);
