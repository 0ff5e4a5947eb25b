#include "import/ImportNotes.h"

#include "bills/LearnMasterData.h"
#include "bills/NoteRowTable.h"
#include "core/AmountDigits.h"
#include "core/AppGlobals.h"
#include "core/CapitalAmount.h"
#include "core/ChangeSet.h"
#include "core/DateRoutines.h"
#include "core/LoadQuery.h"
#include "core/SaveEngine.h"
#include "import/ImportCells.h"
#include "import/ImportResolve.h"
#include "import/fields/ImportFields.h"

#include <array>

namespace {

constexpr int HeaderFields = 21; // mapping rows 1..21, "*明细行数" first
constexpr int ItemCount = 8;

// The ss_sale column of header fields 1..20 (0 is the row count); billcode goes through the request.
const std::array<const char*, HeaderFields> HeaderColumns = {
    nullptr,   "billcode", "billdate",  "op_name",   "kh_name",         "linkman",   "phone",
    "adr",     "pactno",   "m_orderno", "invoiceno", "shph_name",       "jhfs_name", "shch_name",
    "zg_name", "kj_name",  "skr_name",  "ywy_name",  "department_name", "skfs_name", "m_remark"};

enum class LineValue { Text, Number, Whole, Date };
struct LineField {
    QString column;
    LineValue kind;
};

// The note row column of line fields 22..69 of the layout with one product line per sheet row.
const QList<LineField>& lineFields() {
    static const QList<LineField> fields = [] {
        using L = LineValue;
        QList<LineField> f = {{QStringLiteral("tablecode"), L::Text},
                              {QStringLiteral("name"), L::Text},
                              {QStringLiteral("goodsmodal"), L::Text},
                              {QStringLiteral("texture_name"), L::Text},
                              {QStringLiteral("parea_name"), L::Text},
                              {QStringLiteral("unit_name"), L::Text},
                              {QStringLiteral("brand_name"), L::Text},
                              {QStringLiteral("color_name"), L::Text},
                              {QStringLiteral("store_name"), L::Text},
                              {QStringLiteral("packingtype_name"), L::Text},
                              {QStringLiteral("approvalno_name"), L::Text},
                              {QStringLiteral("qty"), L::Number},
                              {QStringLiteral("d_weight"), L::Number},
                              {QStringLiteral("price"), L::Number},
                              {QStringLiteral("disc"), L::Number},
                              {QStringLiteral("taxrate"), L::Number},
                              {QStringLiteral("costprice"), L::Number},
                              {QStringLiteral("d_remark"), L::Text},
                              {QStringLiteral("barcode"), L::Text},
                              {QStringLiteral("barcodecnt"), L::Whole},
                              {QStringLiteral("d_orderno"), L::Text},
                              {QStringLiteral("batchno"), L::Text},
                              {QStringLiteral("producdate"), L::Date},
                              {QStringLiteral("enddate"), L::Date},
                              {QStringLiteral("pdays"), L::Text}};
        static const char* const texts[] = {"suserdef1", "suserdef2", "suserdef3",
                                            "suserdef4", "suserdef5", "suserdef6"};
        for (const char* t : texts)
            f.append({QString::fromLatin1(t), L::Text});
        static const char* const numbers[] = {
            "fuserdef1",  "fuserdef2",  "fuserdef3",  "fuserdef4",  "fuserdef5",  "fuserdef6",
            "fuserdef7",  "fuserdef8",  "fuserdef9",  "fuserdef10", "fuserdef11", "fuserdef12",
            "fuserdef13", "fuserdef14", "fuserdef15", "width",      "height"};
        for (const char* n : numbers)
            f.append({QString::fromLatin1(n), L::Number});
        return f;
    }();
    return fields;
}

// The note totals: ss_sale column and the row column summed into it.
const std::array<std::pair<const char*, const char*>, 10> Totals = {{{"totalqty", "qty"},
                                                                     {"totalmarea", "t_marea"},
                                                                     {"totalweight", "t_weight"},
                                                                     {"totaltaxamt", "taxamt"},
                                                                     {"totalamt", "amt"},
                                                                     {"totalcostamt", "costamt"},
                                                                     {"totalprofit", "profit"},
                                                                     {"m_t_fuserdef1", "d_t_fuserdef1"},
                                                                     {"m_t_fuserdef2", "d_t_fuserdef2"},
                                                                     {"m_t_fuserdef3", "d_t_fuserdef3"}}};

} // namespace

NoteImport::NoteImport(int kind, QStringList headings, Report report)
    : m_kind(kind), m_headings(std::move(headings)), m_report(std::move(report)) {}

void NoteImport::row(const QList<QString>& cells) {
    const bool first = m_rowsLeft == 0;
    if (first) {
        startNote(cells);
        if (!m_message.isEmpty()) { // the count cannot be read: the note ends with this row
            report(m_message);
            m_rowsLeft = 0;
            return;
        }
        for (int i = 1; i < HeaderFields && i < cells.size(); ++i)
            if (!cells[i].isNull())
                readHeader(i, cells[i]);
    }
    --m_rowsLeft;
    if (m_message.isEmpty()) {
        try {
            addRows(cells);
        } catch (const std::exception&) {
            m_message = QStringLiteral("保存失败！");
        }
    }
    if (m_rowsLeft == 0)
        report(m_message.isEmpty() ? finishNote() : m_message);
}

void NoteImport::endOfSheet() {
    if (m_rowsLeft > 0)
        report(QStringLiteral("明细行数错误！工作表中的明细行不足！"));
    m_rowsLeft = 0;
}

void NoteImport::report(const QString& message) {
    m_report(message.isEmpty() ? 0 : 1, m_noteNumber, message);
}

void NoteImport::startNote(const QList<QString>& cells) {
    m_columns.clear();
    m_values = QJsonArray();
    m_message.clear();
    m_billCode.clear();
    m_customer.clear();
    m_linkman.clear();
    m_phone.clear();
    m_adr.clear();
    ++m_noteNumber;
    int count = 0;
    if (cells.isEmpty() || !CellWholeNumber(cells[0], count) || count <= 0) {
        m_message = QStringLiteral("明细行数错误！");
        return;
    }
    m_rowsLeft = count;
    // The rows table takes the columns of ss_saledetail, read once per run.
    if (m_rowFields.isEmpty()) {
        LoadQuery(m_rows, QueryMode::AllRows, "ss_saledetail", "*", "saledetailid asc", 1,
                  SqlText::equals(QStringLiteral("saleid"), 0));
        if (m_rows.isActive() && m_rows.isEmpty())
            for (int f = 0; f < m_rows.fieldCount(); ++f)
                m_rowFields.append(m_rows.field(f));
    } else {
        m_rows.open(m_rowFields);
    }
    m_rows.setBeforePost([](db::MemTable& rows) {
        ComputeNoteRow(rows);
        return true;
    });
}

void NoteImport::readHeader(int field, const QString& cell) {
    QString value = cell;
    switch (field) {
    case 1:
        m_billCode = value;
        return;
    case 2:
        value = value.isEmpty() ? TodayText() : NormalizeDateText(2, value);
        break;
    case 3:
    case 16:
        if (value.isEmpty())
            value = CurrentOperatorName;
        break;
    case 4:
        if (lower2upper)
            value = value.toUpper();
        m_customer = value;
        break;
    case 5:
        m_linkman = value;
        break;
    case 6:
        m_phone = value;
        break;
    case 7:
        m_adr = value;
        break;
    default:
        break;
    }
    m_columns << QString::fromLatin1(HeaderColumns[size_t(field)]);
    m_values.append(value);
}

// The defaults of a line are made again only when the tax rate they take has changed.
const ImportLine& NoteImport::defaultLine() {
    if (m_defaultLine.isEmpty() || m_defaultLine.value(QStringLiteral("taxrate")).toDouble() != taxrate)
        m_defaultLine = DefaultImportLine();
    return m_defaultLine;
}

void NoteImport::addRows(const QList<QString>& cells) {
    ImportLine line = defaultLine();
    if (m_kind == ImportNotesByItem) {
        if (HeaderFields + ItemCount < cells.size() && !cells[HeaderFields + ItemCount].isNull())
            line.insert(QStringLiteral("d_remark"), cells[HeaderFields + ItemCount]);
        for (int i = HeaderFields; i < HeaderFields + ItemCount && i < cells.size(); ++i) {
            const QString name = i < m_headings.size() ? m_headings[i] : QString();
            const double price = CellNumber(cells[i]);
            if (cells[i].isNull() || name.isEmpty() || price == 0)
                continue;
            ImportLine item = line;
            item.insert(QStringLiteral("name"), name);
            item.insert(QStringLiteral("price"), price);
            ResolveImportGoods(std::move(item), m_rows);
        }
        return;
    }
    const QList<LineField>& fields = lineFields();
    for (int i = 0; i < fields.size() && HeaderFields + i < cells.size(); ++i) {
        const QString& cell = cells[HeaderFields + i];
        if (cell.isNull())
            continue;
        const QString& column = fields[i].column;
        switch (fields[i].kind) {
        case LineValue::Text:
            line.insert(column, cell);
            break;
        case LineValue::Number:
            line.insert(column, CellNumber(cell, line.value(column).toDouble()));
            break;
        case LineValue::Whole: {
            int n = 0;
            line.insert(column, CellWholeNumber(cell, n) ? n : 1);
            break;
        }
        case LineValue::Date:
            if (!cell.isEmpty())
                line.insert(column, NormalizeDateText(2, cell));
            break;
        }
    }
    if (!line.value(QStringLiteral("tablecode")).toString().isEmpty() ||
        !line.value(QStringLiteral("name")).toString().isEmpty())
        ResolveImportGoods(std::move(line), m_rows);
}

QString NoteImport::finishNote() {
    if (m_customer.isEmpty())
        return QStringLiteral("客户名称为空！");
    if (!m_rows.isActive() || m_rows.isEmpty())
        return QStringLiteral("产品明细为空！");
    std::array<double, Totals.size()> sums{};
    std::array<int, Totals.size()> fields{};
    for (size_t t = 0; t < Totals.size(); ++t)
        fields[t] = m_rows.fieldIndex(QString::fromLatin1(Totals[t].second));
    for (int r = 0; r < m_rows.rowCount(); ++r)
        for (size_t t = 0; t < Totals.size(); ++t)
            sums[t] += m_rows.value(r, fields[t]).toDouble();
    const double totalAmt = sums[4];
    if (!amtminus && totalAmt < 0)
        return QStringLiteral("总金额不能为负数！");
    try {
        const qint64 companyId = ResolveImportCustomer(m_customer, m_linkman, m_phone, m_adr);
        m_columns << "billsource"
                  << "billtype"
                  << "companyid";
        m_values << 0 << 0 << double(companyId);
        for (size_t t = 0; t < Totals.size(); ++t) {
            m_columns << QString::fromLatin1(Totals[t].first);
            m_values << sums[t];
        }
        m_columns << "cnamt";
        m_values << AmountToCapital(totalAmt);
        const std::array<QString, 14> digits = AmountDigitsWithUnit(totalAmt);
        for (size_t p = 0; p < digits.size(); ++p) {
            m_columns << AmountDigitColumns[p].toString();
            m_values << digits[p];
        }
        return saveNote();
    } catch (const std::exception&) {
        return QStringLiteral("保存失败！");
    }
}

QString NoteImport::saveNote() {
    SaveRequest request;
    AddSaveFlags(request, RecordClass::Document, RecordKind::DeliveryNote, MasterRowWrite::Insert);
    AddTextPair(request, QStringLiteral("m_tbname"), QStringLiteral("ss_sale"));
    AddTextPair(request, QStringLiteral("m_fldname"), m_columns.join(QLatin1Char(',')));
    request.insert(QStringLiteral("m_content"), m_values);
    AddTextPair(request, QStringLiteral("m_pkname"), QStringLiteral("saleid"));
    request.insert(QStringLiteral("m_pkid"), 0);
    AddTextPair(request, QStringLiteral("m_billcodde"), m_billCode);
    AddTextPair(request, QStringLiteral("m_billid"), QStringLiteral("4"));
    AddTextPair(request, QStringLiteral("d_tbcnt"), QStringLiteral("1"));
    AddTextPair(request, QStringLiteral("m_checkfld"), QString());
    AppendDetailChangeSet(m_rows, request, 0, QStringLiteral("ss_saledetail"),
                          QStringLiteral("saledetailid"));
    return ExecuteSaveRequest(request, StartBillLearning).msg;
}
