#pragma once

#include <QDate>
#include <QString>
#include <array>

namespace db {
class MemTable;
}

// The text columns of a note header (ss_sale), in the order a new note's insert names them. A column
// added here (and to ss_sale) is loaded, copied, compared and saved with the others.
inline constexpr int HeaderTextCount = 17;
inline constexpr std::array<const char*, HeaderTextCount> HeaderTextColumns = {
    "kh_name",   "linkman",   "phone",           "adr",       "pactno",  "m_orderno",
    "invoiceno", "shph_name", "jhfs_name",       "shch_name", "zg_name", "kj_name",
    "skr_name",  "ywy_name",  "department_name", "skfs_name", "m_remark"};

// The place of a text column in HeaderTextColumns; -1 for another name.
int HeaderTextIndex(QAnyStringView column);

// What the header of a note holds, its texts by column.
class NoteHeader {
public:
    QDate billdate;
    QString billcode;
    QString opName; // op_name; a new note without one takes the operator's name
    qint64 companyid = 0;

    // The text of a column of HeaderTextColumns; another name throws std::invalid_argument. A null text is
    // not named in a new note's insert, an empty one is.
    const QString& text(QAnyStringView column) const;
    void setText(QAnyStringView column, const QString& value);
    const QString& textAt(int index) const { return m_texts[size_t(index)]; }
    void setTextAt(int index, const QString& value) { m_texts[size_t(index)] = value; }

    bool operator==(const NoteHeader&) const = default;

private:
    std::array<QString, HeaderTextCount> m_texts;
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
using NoteTotals = std::array<double, TotalCount>;

// The stored header as loaded (ss_sale joined with aa_company): the header values and the stored totals.
struct StoredNote {
    NoteHeader header;
    NoteTotals totals{};
    int billstate = 0;
    double customerDiscount = 1.0; // by_disc; 1 when the customer is not known
    int customerPriceLevel = 0;    // by_useprice
};

// The current row of a loaded header table; false when the table holds no row.
bool ReadStoredNote(const db::MemTable& master, StoredNote& stored);

// The sum of one row column over the rows, an empty cell counting 0.
double SumRowColumn(const db::MemTable& rows, const char* column);
// The sums of the ten row columns over the rows in row order, not rounded; an empty cell counts 0.
NoteTotals SumNoteRows(const db::MemTable& rows);
