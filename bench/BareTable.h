#pragma once

// What the bare libraries need to show the rows of a select the way a window's grid shows them: the texts
// of the grid's shown columns copied out of the statement into a plain table model, shown in a plain
// QTableView of the grid's size and column widths. A benchmark of a window that paints its rows compares
// against this, so that both sides read and paint the same cells.

#include "platform/ui/GridModel.h"
#include "platform/ui/GridView.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>
#include <sqlite3.h>
#include <vector>

class BareTableModel : public QAbstractTableModel {
public:
    // The statement's columns to show, by name, in this order.
    void setFields(const QStringList& fields) { m_fields = fields; }

    // Replaces the rows by the shown columns of every row the statement gives.
    void load(sqlite3_stmt* st) {
        std::vector<int> columns;
        for (const QString& field : std::as_const(m_fields)) {
            int found = -1;
            for (int i = 0; i < sqlite3_column_count(st) && found < 0; ++i)
                if (field.compare(QString::fromUtf8(sqlite3_column_name(st, i)), Qt::CaseInsensitive) == 0)
                    found = i;
            columns.push_back(found);
        }
        beginResetModel();
        m_cells.clear();
        m_rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++m_rows;
            for (int c : columns) {
                const auto* text =
                    c < 0 ? nullptr : reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                m_cells.push_back(text ? QString::fromUtf8(text, sqlite3_column_bytes(st, c)) : QString());
            }
        }
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_fields.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        return m_cells[size_t(index.row()) * size_t(m_fields.size()) + size_t(index.column())];
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        return orientation == Qt::Horizontal ? QVariant(m_fields.value(section)) : QVariant(section + 1);
    }

private:
    QStringList m_fields;
    std::vector<QString> m_cells;
    int m_rows = 0;
};

// A plain view of a grid's size showing the grid's shown columns at their widths.
struct BareTable {
    BareTableModel model;
    QTableView view;

    explicit BareTable(const ui::GridView& like) {
        QStringList fields;
        for (int c = 0; c < like.gridModel()->columnCount(); ++c)
            fields << like.shownColumn(c).field;
        model.setFields(fields);
        view.setModel(&model);
        view.setWordWrap(true);
        for (int c = 0; c < fields.size(); ++c)
            view.setColumnWidth(c, like.columnWidth(c));
        view.resize(like.size());
        view.show();
    }
};
