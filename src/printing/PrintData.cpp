#include "printing/PrintData.h"

#include "core/DataAccess.h"
#include "core/PrintDataContract.h"
#include "platform/db/MemTable.h"
#include "shell/Clt_DM2.h"

namespace {

const QString StatementFrom = QStringLiteral("ss_saledetail a left join ss_sale b on a.saleid=b.saleid");
const QString StatementOrder = QStringLiteral("b.billdate,a.saledetailid");

QString headerColumns() {
    return PrintHeaderFields + QLatin1Char(',') + PrintHeaderDigitFields;
}
QString detailColumns() {
    return PrintDetailFields + QLatin1Char(',') + PrintDetailDigitFields;
}

QString loaded(const LoadResult& load) {
    return load.ok ? QString() : QStringLiteral("读取打印数据失败！");
}

} // namespace

QString LoadPrintData(int kind, int id) {
    db::MemTable& header = Clt_DM1->FDM_PrintData1;
    db::MemTable& rows = Clt_DM1->FDM_PrintData2;
    switch (kind) {
    case PrintDataHeader:
        return loaded(LoadQuery(header, 0, "ss_sale b", headerColumns(), QStringLiteral("saleid asc"), 0,
                                SqlText::equals(QStringLiteral("saleid"), id)));
    case PrintDataRows:
        return loaded(LoadQuery(rows, 0, "ss_saledetail a", detailColumns(),
                                QStringLiteral("saledetailid asc"), 0,
                                SqlText::equals(QStringLiteral("saleid"), id)));
    case PrintDataRow:
        return loaded(LoadQuery(rows, 0, "ss_saledetail a", detailColumns(),
                                QStringLiteral("saledetailid asc"), 0,
                                SqlText::equals(QStringLiteral("saledetailid"), id)));
    default:
        return {};
    }
}

QString LoadStatementData(const SqlCondition& condition) {
    db::MemTable& header = Clt_DM1->FDM_PrintData1;
    db::MemTable& rows = Clt_DM1->FDM_PrintData2;
    // "top 1" of the earliest row: the limit goes after the order.
    const QString error = loaded(LoadQuery(header, 0, StatementFrom, headerColumns(),
                                           StatementOrder + QStringLiteral(" limit 1"), 0, condition));
    if (!error.isEmpty())
        return error;
    return loaded(LoadQuery(rows, 0, StatementFrom, PrintHeaderFields + QLatin1Char(',') + detailColumns(),
                            StatementOrder, 0, condition));
}
