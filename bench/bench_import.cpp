// Importing a workbook: 100,000 goods rows, read and inserted timed apart, and 10,000 notes of 5 rows,
// against the bare SQLite C API writing the same rows on a file of the same schema. The bare goods
// inserts commit one row at a time with a duplicate check and key allocation, as the import does; the
// bare notes commit one note (header and its 5 rows, with their keys) at a time, as the import does.
// The notes are written in rounds, the bare API and the import in turn, each into fresh copies of the same
// seeded files, and compared by their medians: the disk's speed changes from second to second.
// The workbooks are written once per run into a temporary folder.

#include "BenchMain.h"
#include "BenchPool.h"
#include "InTurn.h"
#include "core/AppGlobals.h"
#include "core/DataFileSchema.h"
#include "import/RunImport.h"
#include "import/fields/ImportFields.h"
#include "platform/office/WorkbookReader.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int GoodsRows = 100000;
constexpr int NoteCount = 10000;
constexpr int RowsPerNote = 5;
constexpr int NoteCustomers = 100;
constexpr int NoteGoods = 50;

const QStringList GoodsHeadings = {"*产品编号", "*产品名称", "规格型号", "单位", "单价1", "成本价", "备注"};
const QStringList NoteHeadings = {"*明细行数", "单据编号", "开单日期", "*客户名称",
                                  "产品编号",  "产品名称", "数量",     "单价"};

QString goodsCode(int i) {
    return QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0'));
}
QString customerName(int i) {
    return QStringLiteral("客户%1").arg(i % NoteCustomers);
}
QString noteGoodsCode(int i) {
    return QStringLiteral("NG%1").arg(i % NoteGoods, 3, 10, QLatin1Char('0'));
}

// Writes rows one after another in constant-memory mode; fill(row, put) gives the cells of a data row.
void writeWorkbook(const QString& path, const QStringList& headings, int rows,
                   const std::function<void(int, lxw_worksheet*, lxw_row_t)>& fill) {
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    for (int c = 0; c < headings.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), headings[c].toUtf8().constData(), nullptr);
    for (int r = 0; r < rows; ++r)
        fill(r, sheet, lxw_row_t(r + 1));
    workbook_close(book);
}

void text(lxw_worksheet* s, lxw_row_t r, int c, const QString& v) {
    worksheet_write_string(s, r, lxw_col_t(c), v.toUtf8().constData(), nullptr);
}
void number(lxw_worksheet* s, lxw_row_t r, int c, double v) {
    worksheet_write_number(s, r, lxw_col_t(c), v, nullptr);
}

// The cells of sheet row i of the notes' workbook.
void noteCells(int i, lxw_worksheet* s, lxw_row_t r) {
    const int note = i / RowsPerNote;
    if (i % RowsPerNote == 0) {
        number(s, r, 0, RowsPerNote);
        text(s, r, 1, QStringLiteral("N%1").arg(note, 6, 10, QLatin1Char('0')));
        text(s, r, 2, QStringLiteral("2025-03-09"));
        text(s, r, 3, customerName(note));
    }
    text(s, r, 4, noteGoodsCode(i));
    number(s, r, 6, 1 + i % 7);
    number(s, r, 7, 2.5 + i % 11);
}

// A stored row's columns that are not null, with their values.
struct StoredRow {
    QStringList columns;
    QVariantList values;

    static StoredRow read(sqlite3* db, const char* sql) {
        StoredRow row;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (st && sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                QVariant v;
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    v = qint64(sqlite3_column_int64(st, c));
                    break;
                case SQLITE_FLOAT:
                    v = sqlite3_column_double(st, c);
                    break;
                case SQLITE_TEXT:
                    v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
                    break;
                default:
                    continue;
                }
                row.columns << QString::fromUtf8(sqlite3_column_name(st, c));
                row.values << v;
            }
        } else {
            std::fprintf(stderr, "no stored row for: %s\n", sql);
        }
        sqlite3_finalize(st);
        return row;
    }

    QByteArray insert(const char* table) const {
        return QStringLiteral("insert into %1(%2)values(%3)")
            .arg(QLatin1String(table), columns.join(QLatin1Char(',')),
                 QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')))
            .toUtf8();
    }
    int index(const char* column) const { return int(columns.indexOf(QLatin1String(column))) + 1; }
};

struct CountingSink : ImportSink {
    int successes = 0, errors = 0;
    QString firstError;
    void AddImportResult(int error, int, const QString& t) override {
        if (!error) {
            ++successes;
        } else if (errors++ == 0) {
            firstError = t;
        }
    }
};

// Two program folders: ours, imported into through the pool, and the bare API's, of the same schema.
struct BenchFiles {
    BenchFiles() {
        goodsBook = dir.filePath("goods.xlsx");
        notesBook = dir.filePath("notes.xlsx");
        writeWorkbook(goodsBook, GoodsHeadings, GoodsRows, [](int i, lxw_worksheet* s, lxw_row_t r) {
            text(s, r, 0, goodsCode(i));
            text(s, r, 1, QStringLiteral("货品%1").arg(i));
            text(s, r, 2, QStringLiteral("型号%1").arg(i % 97));
            text(s, r, 3, QStringLiteral("个"));
            number(s, r, 4, 1.25 + i % 100);
            number(s, r, 5, 0.75 + i % 50);
            text(s, r, 6, QStringLiteral("备注%1").arg(i));
        });
        writeWorkbook(notesBook, NoteHeadings, NoteCount * RowsPerNote, noteCells);
        ourDir = dir.filePath("ours");
        rawDir = dir.filePath("raw");
        for (const QString& d : {ourDir, rawDir}) {
            const QString error = appfolder::layoutAppFolder(QStringLiteral(KVX_SOURCE_DIR), d);
            if (!error.isEmpty())
                std::fprintf(stderr, "cannot lay out a program folder: %s\n", qPrintable(error));
        }
        rawFile = rawDir + "/" + DataFileName();
        openBenchPool(pool, ourDir, 100);
        CurrentOperatorName = QStringLiteral("管理员");
        seedNoteMasterData(ourDir + "/" + DataFileName());
        seedNoteMasterData(rawFile);
        // The indexes and kept serials, as the start-up gives them to a file.
        for (const QString& file : {ourDir + "/" + DataFileName(), rawFile}) {
            db::Connection c(file);
            EnsureDerivedSchema(c);
        }
        // The files as the notes' rounds start from them.
        pool.setActive(false);
        ourSeed = dir.filePath("ours-seed");
        rawSeed = dir.filePath("raw-seed");
        QFile::copy(ourDir + "/" + DataFileName(), ourSeed);
        QFile::copy(rawFile, rawSeed);
        pool.setActive(true);
        readStoredNote();
    }

    // The rows the import stores for one note, read from an import of the workbook's first note: the bare
    // writer stores the same columns (all that are not null), with these values where its own do not vary.
    void readStoredNote() {
        const QString one = dir.filePath("one.xlsx");
        writeWorkbook(one, NoteHeadings, RowsPerNote, noteCells);
        if (const QString error = importOne(one); !error.isEmpty())
            std::fprintf(stderr, "cannot import the first note: %s\n", qPrintable(error));
        sqlite3* db = nullptr;
        sqlite3_open_v2((ourDir + "/" + DataFileName()).toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr);
        storedHeader = StoredRow::read(db, "select * from ss_sale order by saleid limit 1");
        storedLine = StoredRow::read(db, "select * from ss_saledetail order by saledetailid limit 1");
        storedLog = StoredRow::read(db, "select * from xt_log order by logid desc limit 1");
        sqlite3_close(db);
        restoreOurs();
    }
    static QString importOne(const QString& book);

    // Puts a fresh copy of the seed in place of the data file, no connection being open on it.
    static bool restore(const QString& seed, const QString& file) {
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(file + suffix);
        return QFile::copy(seed, file);
    }
    bool restoreOurs() {
        pool.setActive(false);
        const bool done = restore(ourSeed, ourDir + "/" + DataFileName());
        pool.setActive(true);
        return done;
    }
    bool restoreRaw() { return restore(rawSeed, rawFile); }

    // The customers and goods the notes name, so that both sides only write notes.
    static void seedNoteMasterData(const QString& file) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        for (int i = 0; i < NoteCustomers; ++i) {
            const QByteArray sql = QStringLiteral("insert into aa_company(companyid,tablecode,name) "
                                                  "values(%1,'KH%1','%2')")
                                       .arg(i + 1)
                                       .arg(customerName(i))
                                       .toUtf8();
            sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        }
        for (int i = 0; i < NoteGoods; ++i) {
            const QByteArray sql = QStringLiteral("insert into aa_goods(goodsid,tablecode,name,costprice) "
                                                  "values(%1,'%2','品%1',1)")
                                       .arg(i + 1)
                                       .arg(noteGoodsCode(i))
                                       .toUtf8();
            sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        }
        const QByteArray keys = QStringLiteral("insert or replace into xt_tablekey(tablename,maxkey) values"
                                               "('aa_company',%1),('aa_goods',%2)")
                                    .arg(NoteCustomers)
                                    .arg(NoteGoods)
                                    .toUtf8();
        sqlite3_exec(db, keys.constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    QTemporaryDir dir;
    QString goodsBook, notesBook, ourDir, rawDir, rawFile, ourSeed, rawSeed;
    StoredRow storedHeader, storedLine, storedLog;
    db::ConnectionManager pool;
};

BenchFiles& files() {
    static BenchFiles f;
    return f;
}

// --- ours ---

// Reads the workbook and imports it; "" when every row or note was imported.
QString importBook(int kind, const QString& book, int expected) {
    ImportJob job;
    job.kind = kind;
    const QString error = office::readWorkbookSheet(book, "Sheet1", job.sheet);
    if (!error.isEmpty())
        return error;
    job.mapped = AutoMatchFields(ImportFieldsOf(kind), job.sheet.fields);
    CountingSink sink;
    RunImport(job, sink);
    if (sink.successes != expected)
        return QStringLiteral("%1 imported, %2 failed: %3")
            .arg(sink.successes)
            .arg(sink.errors)
            .arg(sink.firstError);
    return {};
}

void readSheet(benchmark::State& state, const QString& book, int rows) {
    for (auto _ : state) {
        office::SheetTable table;
        const QString error = office::readWorkbookSheet(book, "Sheet1", table);
        if (!error.isEmpty() || table.rows.size() != rows)
            state.SkipWithError(qPrintable("reading failed: " + error));
    }
}

void BM_ReadGoodsSheet(benchmark::State& state) {
    readSheet(state, files().goodsBook, GoodsRows);
}

// Shown apart from the notes' import only to tell reading from writing.
void BM_ReadNotesSheet(benchmark::State& state) {
    readSheet(state, files().notesBook, NoteCount * RowsPerNote);
}

void BM_ImportGoods(benchmark::State& state) {
    const QString book = files().goodsBook;
    for (auto _ : state)
        if (const QString error = importBook(ImportGoods, book, GoodsRows); !error.isEmpty())
            state.SkipWithError(qPrintable(error));
}

QString BenchFiles::importOne(const QString& book) {
    return importBook(ImportNotesByLine, book, 1);
}

// The import of the notes' workbook (reading included) into a fresh copy of our seeded file.
double importNotes() {
    if (!files().restoreOurs())
        return -1;
    QElapsedTimer clock;
    clock.start();
    const QString error = importBook(ImportNotesByLine, files().notesBook, NoteCount);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "notes import: %s\n", qPrintable(error));
        return -1;
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    return seconds;
}

// --- the bare SQLite C API ---

class RawWriter {
public:
    RawWriter() {
        sqlite3_open_v2(files().rawFile.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_db, 10000);
        sqlite3_exec(m_db, "pragma journal_mode=wal", nullptr, nullptr, nullptr);
        m_readKey = prepare("select maxkey from xt_tablekey where tablename=?");
        m_writeKey = prepare("insert or replace into xt_tablekey(tablename,maxkey)values(?,?)");
    }
    ~RawWriter() {
        for (sqlite3_stmt* s : m_statements)
            sqlite3_finalize(s);
        sqlite3_close(m_db);
    }

    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "bare API: %s\n", sqlite3_errmsg(m_db));
        m_statements.push_back(s);
        return s;
    }

    void exec(const char* sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

    bool run(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }

    qint64 nextKey(const char* table) {
        sqlite3_bind_text(m_readKey, 1, table, -1, SQLITE_STATIC);
        const qint64 key = sqlite3_step(m_readKey) == SQLITE_ROW ? sqlite3_column_int64(m_readKey, 0) + 1 : 1;
        sqlite3_reset(m_readKey);
        sqlite3_bind_text(m_writeKey, 1, table, -1, SQLITE_STATIC);
        sqlite3_bind_int64(m_writeKey, 2, key);
        run(m_writeKey);
        return key;
    }

    static void bind(sqlite3_stmt* s, int index, const QString& value) {
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(s, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    // A stored value: a whole number, a number or a text.
    static void bind(sqlite3_stmt* s, int index, const QVariant& value) {
        if (value.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(s, index, value.toLongLong());
        else if (value.typeId() == QMetaType::Double)
            sqlite3_bind_double(s, index, value.toDouble());
        else
            bind(s, index, value.toString());
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_readKey = nullptr;
    sqlite3_stmt* m_writeKey = nullptr;
    std::vector<sqlite3_stmt*> m_statements;
};

// The goods rows as the import writes them: per row a duplicate check, then key and insert in one commit.
void BM_RawGoods(benchmark::State& state) {
    RawWriter w;
    sqlite3_stmt* duplicate = w.prepare("select count(goodsid) from aa_goods where tablecode=?");
    sqlite3_stmt* insert =
        w.prepare("insert into aa_goods(tablecode,name,namecode,goodsmodal,unit_name,price,costprice,remark,"
                  "startdate,updatetime,updateop,goodsid)values(?,?,?,?,?,?,?,?,?,?,?,?)");
    const QDateTime now = QDateTime::currentDateTime();
    const QString today = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    int written = 0;
    for (auto _ : state) {
        for (int i = 0; i < GoodsRows; ++i) {
            RawWriter::bind(duplicate, 1, goodsCode(i));
            const bool exists =
                sqlite3_step(duplicate) == SQLITE_ROW && sqlite3_column_int64(duplicate, 0) > 0;
            sqlite3_reset(duplicate);
            if (exists)
                continue;
            w.exec("begin immediate");
            const qint64 key = w.nextKey("aa_goods");
            const QString name = QStringLiteral("货品%1").arg(i);
            RawWriter::bind(insert, 1, goodsCode(i));
            RawWriter::bind(insert, 2, name);
            RawWriter::bind(insert, 3, QStringLiteral("HP"));
            RawWriter::bind(insert, 4, QStringLiteral("型号%1").arg(i % 97));
            RawWriter::bind(insert, 5, QStringLiteral("个"));
            sqlite3_bind_double(insert, 6, 1.25 + i % 100);
            sqlite3_bind_double(insert, 7, 0.75 + i % 50);
            RawWriter::bind(insert, 8, QStringLiteral("备注%1").arg(i));
            RawWriter::bind(insert, 9, today);
            RawWriter::bind(insert, 10, stamp);
            RawWriter::bind(insert, 11, QStringLiteral("管理员"));
            sqlite3_bind_int64(insert, 12, key);
            written += w.run(insert);
            w.exec("commit");
        }
    }
    if (written != GoodsRows)
        state.SkipWithError("bare goods inserts failed");
}

// Each note in its own commit: its header, its 5 rows and its log line, with their keys, into a fresh copy of
// the bare seed. They name the columns the import stores and hold its values, but for those that vary from
// note to note and row to row.
double rawNotes() {
    if (!files().restoreRaw())
        return -1;
    RawWriter w;
    const StoredRow& h = files().storedHeader;
    const StoredRow& d = files().storedLine;
    const StoredRow& l = files().storedLog;
    sqlite3_stmt* header = w.prepare(h.insert("ss_sale").constData());
    sqlite3_stmt* row = w.prepare(d.insert("ss_saledetail").constData());
    sqlite3_stmt* log = w.prepare(l.insert("xt_log").constData());
    for (auto [st, stored] : {std::pair{header, &h}, std::pair{row, &d}, std::pair{log, &l}})
        for (int c = 0; c < stored->values.size(); ++c)
            RawWriter::bind(st, c + 1, stored->values[c]);
    const int hSaleId = h.index("saleid");
    const int hBillCode = h.index("billcode");
    const int hCompanyId = h.index("companyid");
    const int hCustomer = h.index("kh_name");
    const int hTotalQty = h.index("totalqty");
    const int hTotalAmt = h.index("totalamt");
    const int dRowId = d.index("saledetailid");
    const int dSaleId = d.index("saleid");
    const int dGoodsId = d.index("goodsid");
    const int dCode = d.index("tablecode");
    const int dName = d.index("name");
    const int dQty = d.index("qty");
    const int dPrice = d.index("price");
    const int dAmt = d.index("amt");
    const int lLogId = l.index("logid");
    const int lBillId = l.index("billid");
    const int lBillCode = l.index("billcode");
    int written = 0;
    QElapsedTimer clock;
    clock.start();
    for (int note = 0; note < NoteCount; ++note) {
        w.exec("begin immediate");
        const qint64 saleId = w.nextKey("ss_sale");
        double qtySum = 0, amtSum = 0;
        for (int r = 0; r < RowsPerNote; ++r) {
            const int i = note * RowsPerNote + r;
            qtySum += 1 + i % 7;
            amtSum += (1 + i % 7) * (2.5 + i % 11);
        }
        const QString code = QStringLiteral("N%1").arg(note, 6, 10, QLatin1Char('0'));
        sqlite3_bind_int64(header, hSaleId, saleId);
        RawWriter::bind(header, hBillCode, code);
        sqlite3_bind_int64(header, hCompanyId, note % NoteCustomers + 1);
        RawWriter::bind(header, hCustomer, customerName(note));
        sqlite3_bind_double(header, hTotalQty, qtySum);
        sqlite3_bind_double(header, hTotalAmt, amtSum);
        bool ok = w.run(header);
        for (int r = 0; r < RowsPerNote; ++r) {
            const int i = note * RowsPerNote + r;
            const double qty = 1 + i % 7, price = 2.5 + i % 11;
            sqlite3_bind_int64(row, dRowId, w.nextKey("ss_saledetail"));
            sqlite3_bind_int64(row, dSaleId, saleId);
            sqlite3_bind_int64(row, dGoodsId, i % NoteGoods + 1);
            RawWriter::bind(row, dCode, noteGoodsCode(i));
            RawWriter::bind(row, dName, QStringLiteral("品%1").arg(i % NoteGoods + 1));
            sqlite3_bind_double(row, dQty, qty);
            sqlite3_bind_double(row, dPrice, price);
            sqlite3_bind_double(row, dAmt, qty * price);
            ok = w.run(row) && ok;
        }
        sqlite3_bind_int64(log, lLogId, w.nextKey("xt_log"));
        sqlite3_bind_int64(log, lBillId, saleId);
        RawWriter::bind(log, lBillCode, code);
        ok = w.run(log) && ok;
        w.exec("commit");
        written += ok;
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    return written == NoteCount ? seconds : -1;
}

InTurn& noteRounds() {
    static InTurn rounds(rawNotes, importNotes);
    return rounds;
}

void BM_NotesInTurn(benchmark::State& state) {
    noteRounds().run(state, "a notes round failed");
}

// Each import writes its rows once, so each runs one iteration on its own fresh rows.
BENCHMARK(BM_RawGoods)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadGoodsSheet)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportGoods)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadNotesSheet)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
// Each round writes both sides' notes once, each on fresh copies of its seeded file.
BENCHMARK(BM_NotesInTurn)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const RatioReporter& r) {
        printRatio(r, "read 100,000 goods rows / bare inserts", "BM_ReadGoodsSheet/iterations:2/real_time",
                   "BM_RawGoods/iterations:1/real_time", 1.0);
        printRatio(r, "import 100,000 goods (read + run) / bare inserts",
                   "BM_ImportGoods/iterations:1/real_time", "BM_RawGoods/iterations:1/real_time", 3.0);
        noteRounds().printRatio("import 10,000 notes (read + run) / bare writes", 1.5);
        if (r.times.count("BM_ReadNotesSheet/iterations:2/real_time") && noteRounds().medianMs(0) > 0)
            std::printf("(of which reading the notes' sheet: %.2fx)\n",
                        r.times.at("BM_ReadNotesSheet/iterations:2/real_time") / noteRounds().medianMs(0));
    });
}
