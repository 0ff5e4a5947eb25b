#pragma once

#include <QString>
#include <QVariantHash>

namespace db {
class MemTable;
}

// One product line of a note import: the values of its note row by ss_saledetail column ("tablecode",
// "name", "qty", "price", ...). Dates ("producdate", "enddate") are set only when not empty.
using ImportLine = QVariantHash;

// The line's defaults: quantity, discount and label count 1, the tax rate given, the numbers 0.
ImportLine DefaultImportLine(double taxRate);

// Binds the line to a product, found by its code or its name (only the criteria that are not empty; a
// product with the code wins over one with the name, and among equals the lowest goodsid) or created with the
// next goods number, and appends and posts it as one row of `rows`, whose post computes the row. A product
// found fills an empty code or name and a cost price of 0. Returns the product's key, 0 when creating it
// failed (the row is appended all the same).
qint64 ResolveImportGoods(ImportLine line, db::MemTable& rows);

// The key of the customer with the name (the lowest companyid), created with the next customer number when
// there is none; 0 when creating it failed.
qint64 ResolveImportCustomer(const QString& name, const QString& linkman, const QString& phone,
                             const QString& adr);
