#pragma once

#include "core/SaveRequest.h"
#include "masterdata/CustomerSave.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace db {
class MemTable;
}

// The columns of a goods record that its editor writes, in the order of the update's set list (an insert
// takes the same order without tablecode, which the save engine adds itself).
enum class GoodsColumnKind { Text, Category, Number, Flag };
struct GoodsColumn {
    const char* name;
    GoodsColumnKind kind;
};
const QList<GoodsColumn>& GoodsColumns();

// What the goods editor's boxes hold, or what a stored goods holds: the texts and numbers by column name
// (a missing text reads "", a missing number 0), the category key (0 none) and the disabled flag.
struct GoodsValues {
    QHash<QString, QString> texts;
    QHash<QString, double> numbers;
    qint64 goodstypeid = 0;
    bool useflag = false;

    QString text(const QString& column) const { return texts.value(column); }
    double number(const QString& column) const { return numbers.value(column); }
};

// The values of the current row of a goods table (NULL texts as "", numbers and the category as 0).
GoodsValues GoodsValuesOf(const db::MemTable& row);

// The boxes whose negative values become 0 unless the setting amtminus allows them: the six prices, the
// unit weight, the width and the height, in this order. The cost price and the parameters keep theirs.
const QStringList& ClampedGoodsColumns();
// The value a clamped box keeps: 0 for a negative value when negatives are not allowed, and for a value
// that is not a number.
double ClampedValue(double value, bool negativesAllowed);

// The save request of a goods (record class master data, kind goods): an insert (goodsId 0) lists its
// non-empty texts and every number, category and flag with startdate, updatetime and updateop; an update
// only the columns that differ from the stored values, then updatetime and updateop. The duplicate test is
// the typed code on an insert with a code and on an update that changed the code; a new goods without a
// code is numbered from numbering row 1 and never tested against the goods that have no code. The
// customer prices go with it as the change set of aa_goodsprice.
SaveRequest BuildGoodsSaveRequest(qint64 goodsId, const GoodsValues& boxes, const GoodsValues& stored,
                                  const SaveStamp& stamp, const db::MemTable& prices);

// What a save ended with: "" saved, else the message; the key of the stored goods.
struct GoodsSaveResult {
    QString message;
    qint64 key = 0;
};
// Runs the request through the save engine; any failure "保存失败！".
GoodsSaveResult RunGoodsSaveRequest(const SaveRequest& request);

// The goods of a key with its category name (the goods editor's record; key 0 gives no row).
void LoadGoodsRecord(db::MemTable& target, qint64 goodsId);
// The customer prices of a goods with the customers' names, every field writable.
void LoadGoodsPrices(db::MemTable& target, qint64 goodsId);
