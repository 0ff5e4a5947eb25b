#pragma once

#include "core/AmountDigits.h"
#include "core/CapitalAmount.h"
#include "platform/db/Connection.h"

#include <QStringList>

// A delivery note stored as the save leaves it, for the print tests and benchmarks: row i (from 1)
// "产品i", code "CP000i", model "Mi型", quantity i, price 2.5 (discount 1), label count from `labels` (0
// beyond it); the header with its customer, totals, capital amount and digit columns.
namespace printtest {

inline QString billCode(int saleid) {
    return QStringLiteral("SH2024030100%1").arg(saleid, 2, 10, QLatin1Char('0'));
}

inline int storeNote(db::Connection& c, int saleid, int rows, const QList<int>& labels = {}) {
    double total = 0, qty = 0;
    for (int i = 1; i <= rows; ++i) {
        c.execute("insert into "
                  "ss_saledetail(saledetailid,saleid,tablecode,name,goodsmodal,unit_name,qty,price,disc,"
                  "newprice,amt,d_remark,barcode,barcodecnt) values(?,?,?,?,?,?,?,?,1,2.5,?,?,?,?)",
                  {saleid * 1000 + i, saleid, QStringLiteral("CP%1").arg(i, 4, 10, QLatin1Char('0')),
                   QStringLiteral("产品%1").arg(i), QStringLiteral("M%1型").arg(i), QStringLiteral("个"), i,
                   2.5, i * 2.5, i == 1 ? QStringLiteral("易碎") : QString(),
                   QStringLiteral("69%1").arg(saleid * 1000 + i), labels.value(i - 1, 0)});
        total += i * 2.5;
        qty += i;
    }
    QVariantList digits;
    for (const QString& d : AmountDigitsWithUnit(total))
        digits << d;
    QStringList columns;
    for (const auto& column : AmountDigitColumns)
        columns << QString(column);
    c.execute(
        "insert into ss_sale(saleid,billcode,billdate,op_name,kh_name,linkman,phone,adr,totalqty,totalamt,"
        "cnamt,zg_name,kj_name,skr_name,m_remark,printqty," +
            columns.join(',') + ") values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0" + QString(",?").repeated(14) + ")",
        QVariantList{saleid, billCode(saleid), QStringLiteral("2024-03-01"), QStringLiteral("李开单"),
                     QStringLiteral("深圳市华南五金贸易有限公司"), QStringLiteral("王经理"),
                     QStringLiteral("0755-12345678"), QStringLiteral("深圳市南山区科技园南区8栋"), qty, total,
                     AmountToCapital(total), QStringLiteral("张主管"), QStringLiteral("赵会计"),
                     QStringLiteral("钱收款"), QStringLiteral("货到付款")} +
            digits);
    return saleid;
}

} // namespace printtest
