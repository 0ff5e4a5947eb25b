/*
 * Works out which hidden discount and tax columns a grid has to show for its present rows. The
 * method of() collects the hidden ones from the configuration rows, shownFor() adds those the rows
 * need to a copy of the layout, and show() gives the result to the grid. Since each call starts
 * from the layout passed in, a column disappears again once no row needs it.
 */
#include "shell/AmountSourceColumns.h"

#include "platform/db/MemTable.h"
#include "platform/ui/GridView.h"
#include "shell/GridConfigColumns.h"

namespace {

enum class Need { Discount, Tax };

struct Source {
    const char* field;
    Need need;
    // The columns it follows, the first the layout shows; after the last column when it shows none.
    QList<const char*> after;
};

// The order matters: taxrate is placed before taxamt, which looks for it. A layout showing just
// amt becomes amt, taxrate, taxamt.
const Source Sources[] = {
    {"newprice", Need::Discount, {"disc", "price"}},
    {"taxrate", Need::Tax, {"amt"}},
    {"taxamt", Need::Tax, {"taxrate", "amt"}},
};

// One matching row is enough. A disc of 0.8 with price 50 counts; a disc of 1, a null disc or a
// price of 0 does not. An inactive table carries nothing.
bool carries(const db::MemTable& rows, Need need) {
    const int disc = rows.fieldIndex(QStringLiteral("disc"));
    const int price = rows.fieldIndex(QStringLiteral("price"));
    const int rate = rows.fieldIndex(QStringLiteral("taxrate"));
    for (int r = 0; rows.isActive() && r < rows.rowCount(); ++r) {
        if (need == Need::Discount && disc >= 0 && !rows.isNull(r, disc) &&
            rows.value(r, disc).toDouble() != 1.0 && price >= 0 && rows.value(r, price).toDouble() != 0.0)
            return true;
        if (need == Need::Tax && rate >= 0 && rows.value(r, rate).toDouble() != 0.0)
            return true;
    }
    return false;
}

} // namespace

AmountSourceColumns AmountSourceColumns::of(const db::MemTable& configRows) {
    AmountSourceColumns out;
    const ui::GridColumnConfig all = GridColumnsFromConfig(configRows, -1);
    for (const Source& s : Sources) {
        const int i = all.indexOfField(QLatin1String(s.field));
        // Columns the layout already shows, or does not know at all, are not collected and so are
        // never added.
        if (i >= 0 && !all.columns[i].visible)
            out.m_hidden.append(all.columns[i]);
    }
    return out;
}

QStringList AmountSourceColumns::fields() {
    QStringList out = {QStringLiteral("disc"), QStringLiteral("price")};
    for (const Source& s : Sources)
        out.append(QLatin1String(s.field));
    return out;
}

ui::GridColumnConfig AmountSourceColumns::shownFor(const ui::GridColumnConfig& layout,
                                                   const db::MemTable& rows) const {
    ui::GridColumnConfig config = layout;
    for (const Source& s : Sources) {
        const QString field = QLatin1String(s.field);
        auto hidden = std::find_if(m_hidden.cbegin(), m_hidden.cend(), [&](const ui::GridColumn& c) {
            return c.field.compare(field, Qt::CaseInsensitive) == 0;
        });
        if (hidden == m_hidden.cend() || !carries(rows, s.need))
            continue;
        const int there = config.indexOfField(field);
        if (there >= 0 && config.columns[there].visible)
            continue;
        // The hidden entry goes before the position is worked out; otherwise the field would be
        // there twice and the indexes found below could shift.
        if (there >= 0)
            config.columns.removeAt(there);
        int at = int(config.columns.size());
        // The first visible neighbour wins: with disc shown at index 3, newprice goes in at 4, and
        // price is not looked at.
        for (const char* neighbour : s.after) {
            const int n = config.indexOfField(QLatin1String(neighbour));
            if (n >= 0 && config.columns[n].visible) {
                at = n + 1;
                break;
            }
        }
        ui::GridColumn column = *hidden;
        column.visible = true;
        config.columns.insert(at, column);
    }
    return config;
}

void AmountSourceColumns::show(ui::GridView* grid, const ui::GridColumnConfig& layout,
                               const db::MemTable& rows) const {
    const ui::GridColumnConfig config = shownFor(layout, rows);
    if (config == grid->columnConfig())
        return;
    const QModelIndex current = grid->currentIndex();
    // The cell is remembered by field, because an added column shifts the column numbers to its
    // right.
    const QString field = current.isValid() ? grid->shownColumn(current.column()).field : QString();
    grid->setColumnConfig(config);
    if (current.isValid() && grid->model()) {
        const int column = grid->shownColumnOfField(field);
        if (column >= 0 && current.row() < grid->model()->rowCount())
            grid->setCurrentIndex(grid->model()->index(current.row(), column));
    }
}
