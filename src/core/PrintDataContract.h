#pragma once

#include <QString>

// The select lists every report template binds to: "expression as alias" entries joined by ",", in the
// Access dialect, over ss_sale as b (header) and ss_saledetail as a (rows). The print engine joins a text
// list and its digit list with one "," into the select list of its report data sets. Built once by the
// main window's constructor (BuildPrintDataContract) and never changed afterwards.
inline QString PrintHeaderFields; // 37 entries: "b.billdate as 送货日期" … "b.printqty as 打印次数"
inline QString PrintHeaderDigitFields; // 14 entries: "b.qy1 as 千亿" … "b.f1 as 分"
inline QString PrintDetailFields;      // 59 entries: "a.tablecode as 编号" … "a.suserdef6 as 自定义6",
                                       // "a.pricedqty as 计价数量"
inline QString PrintDetailDigitFields; // 14 entries: "a.qy1 as 千亿" … "a.f1 as 分"

void BuildPrintDataContract();
