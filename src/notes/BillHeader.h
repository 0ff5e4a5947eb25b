#pragma once

#include <QDate>
#include <QString>
#include <array>

namespace db {
class MemTable;
}

// The seventeen text columns of a note header, in the fixed order of the save request.
inline constexpr int HeaderTextCount = 17;
inline constexpr std::array<const char*, HeaderTextCount> HeaderTextColumns = {
    "kh_name",   "linkman",   "phone",           "adr",       "pactno",  "m_orderno",
    "invoiceno", "shph_name", "jhfs_name",       "shch_name", "zg_name", "kj_name",
    "skr_name",  "ywy_name",  "department_name", "skfs_name", "m_remark"};

// What the header boxes of a note hold, without the boxes.
struct BillHeader {
    QDate billdate;
    QString billcode;
    qint64 companyid = 0;
    std::array<QString, HeaderTextCount> texts; // by HeaderTextColumns
};

// The ten note totals and the row column each one sums.
inline constexpr int TotalCount = 10;
struct TotalColumn {
    const char* noteColumn;
    const char* rowColumn;
};
inline constexpr std::array<TotalColumn, TotalCount> TotalColumns = {{
    {"totalqty", "qty"},
    {"totalmarea", "t_marea"},
    {"totalweight", "t_weight"},
    {"totaltaxamt", "taxamt"},
    {"totalamt", "amt"},
    {"totalcostamt", "costamt"},
    {"totalprofit", "profit"},
    {"m_t_fuserdef1", "d_t_fuserdef1"},
    {"m_t_fuserdef2", "d_t_fuserdef2"},
    {"m_t_fuserdef3", "d_t_fuserdef3"},
}};
inline constexpr int TotalAmountIndex = 4;
using BillTotals = std::array<double, TotalCount>;

// The stored header as loaded (ss_sale joined with aa_company): the header values and the stored totals.
struct StoredBill {
    BillHeader header;
    BillTotals totals{};
    int billstate = 0;
    double customerDiscount = 1.0; // by_disc; 1 when the customer is not known
    int customerPriceLevel = 0;    // by_useprice
};

// The current row of a loaded header table; false when the table holds no row.
bool ReadStoredBill(const db::MemTable& master, StoredBill& stored);

// The sum of one row column over the rows, an empty cell counting 0.
double SumRowColumn(const db::MemTable& rows, const char* column);
// The sums of the ten row columns over the rows in row order, not rounded; an empty cell counts 0.
BillTotals SumBillRows(const db::MemTable& rows);
