#pragma once

#include <QString>

// Deletes one goods and its customer prices in one transaction: "" or "删除失败！" (logged "A_10003").
// Notes keep their copied goods texts, so nothing refuses the deletion.
QString DeleteGoodsWithPrices(qint64 goodsId);
