#pragma once

#include "core/SqlText.h"

#include <QStringList>

// The search modes of the note query's "字段名：" box, in the box's order; the last, "显示全部", searches
// nothing.
extern const QStringList SaleSearchItems;
constexpr int SaleSearchShowAll = 17;

// The condition of a search mode (0 to 16) over a text that is not empty, on the notes under the alias a
// (ss_sale): the header modes a column (or, modes 0 and 4, any of their columns) containing the text, the
// product modes a row of the note (ss_saledetail) containing it. The text is bound and matched literally
// ("%", "_", quotes and backslashes are plain characters), without regard to case. A text of three or more
// characters over indexed columns is first looked up in the text index (ss_sale_text, ss_saledetail_text),
// which answers substring searches without reading every note; the plain condition still decides, so the
// rows are those of the plain condition. Any other mode gives no condition.
SqlCondition SaleSearchCondition(int mode, const QString& text);
// The same without the text index: the plain statement the indexed one must equal.
SqlCondition PlainSaleSearchCondition(int mode, const QString& text);
