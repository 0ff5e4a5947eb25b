#pragma once

// The print data contract: the select lists whose Chinese aliases are the field names of every report
// template. Header lists read ss_sale as b, row lists ss_saledetail as a. Built once at start-up from the
// tables of PrintFields.cpp and never changed.

#include <QString>

// One entry of a print select list: "expression as alias".
struct PrintField {
    const char* expression;
    const char* alias;
};

// The entries of "b.billdate as 送货日期,b.billcode as 单据编号,…" joined with ",".
QString PrintHeaderFieldList();
// The fourteen capital-amount digit columns "千亿" down to "分" with the table prefix ("b." or "a.").
QString PrintDigitFieldList(const QString& prefix);
QString PrintDetailFieldList();

inline const QString PrintHeaderFields = PrintHeaderFieldList();
inline const QString PrintHeaderDigitFields = PrintDigitFieldList(QStringLiteral("b."));
inline const QString PrintDetailFields = PrintDetailFieldList();
inline const QString PrintDetailDigitFields = PrintDigitFieldList(QStringLiteral("a."));
