// Saving a new delivery note of 30 rows through a save request (change set from the editor's memory table,
// keys, number, learning, operation log) against inserting the same header and rows with key allocation
// in one transaction through the bare SQLite C API, on the same database file.
// Then the same save with the number taken by the save, and the number of a new note's window, on a file
// of 1,000,000 notes against an empty one: neither may grow with the stored notes. The big file is filled
// in one transaction with the bare API; its next number is checked against the numbering rule.

#include "RatioReporter.h"
#include "appfolder/AppFolder.h"
#include "core/AppGlobals.h"
#include "core/ChangeSet.h"
#include "core/DataFileSchema.h"
#include "core/RecordKeys.h"
#include "core/SaveEngine.h"
#include "note/LearnMasterData.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/MemTable.h"
#include "shell/Clt_DM2.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Both writers and the seeded goods use this count: row i refers to goods i + 1, so a larger count
// also needs more goods, which seed() makes from the same constant.
constexpr int RowCount = 30;
constexpr int BigNotes = 1000000;
// With 1,000,000 notes this spreads them over 1,000,000 / 500 = 2000 days, the last of them today.
constexpr int NotesPerDay = 500;
constexpr int BigCustomers = 10000;
constexpr int BigGoods = 50000;

// A stored column and the first word of its declared type, by which value() picks what to put in
// it.
struct Column {
    QString name;
    QString type;
};

// A program folder with 30 goods, one customer and every code-list name the rows use; with notes > 0 also
// that many notes of NotesPerDay a day up to today, one row each, and more customers and goods.
class BenchData {
public:
    explicit BenchData(int notes = 0) : notes(notes) {
        const QString error = appfolder::layoutAppFolder(QStringLiteral(KVX_SOURCE_DIR), m_dir.path());
        if (!error.isEmpty())
            std::fprintf(stderr, "cannot lay out a program folder: %s\n", qPrintable(error));
        file = m_dir.filePath(DataFileName());
        m_pool.addDefinition({QStringLiteral("{BENCH}_Pool_Clt_DBName_") + VersionText(),
                              QStringLiteral("MSAcc"), PoolDefinitionParams(file)});
        m_pool.setActive(true);
        // Must come before seed() and the calls below, which all reach the file through the global
        // pool.
        use();
        CurrentOperatorName = QStringLiteral("管理员");
        seed();
        if (notes > 0)
            fill();
        EnsureDerivedSchema(*ConnectionPool->open(DataPoolName));
        // Read last, from the tables as they finally stand. The keys and the note code are left
        // out because the writers supply those themselves; the remaining skipped header columns
        // are written by neither side.
        header = columns("ss_sale", {"saleid", "billcode", "billstate", "printqty", "zf_name", "zfdate"});
        rows = columns("ss_saledetail", {"saledetailid", "saleid"});
    }

    // Makes this folder's pool the process-wide one.
    void use() {
        // The three globals are switched together, because the code under test finds its folder
        // and file through them. ConnectionPool becomes a plain pointer into this object, so the
        // object must outlive its use.
        AppRoot = m_dir.path();
        DataPoolName = QStringLiteral("{BENCH}_Pool_Clt_DBName_") + VersionText();
        ConnectionPool = &m_pool;
    }

    // The note code of the rule of notes (row 4: SH, date, serial of 4 restarting each day).
    static QString noteCode(const QDate& day, int serial) {
        // For 9 March 2025 and serial 7 this gives SH202503090007.
        return QStringLiteral("SH") + day.toString(QStringLiteral("yyyyMMdd")) +
               QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'));
    }

    int notes;
    QString file;
    QList<Column> header;
    QList<Column> rows;

    // The value of a column in row i, as the editor would hold it.
    static QVariant value(const Column& c, int i) {
        // Names here are the ones seed() puts in the code lists, and the customer is the seeded
        // one, so the rows refer to records that exist.
        static const QHash<QString, QVariant> fixed = {{"companyid", 1},
                                                       {"kh_name", "老客户"},
                                                       {"goodsid", 1},
                                                       {"texture_name", "钢"},
                                                       {"parea_name", "上海"},
                                                       {"unit_name", "个"},
                                                       {"brand_name", "牌"},
                                                       {"color_name", "红"},
                                                       {"store_name", "一号库"},
                                                       {"packingtype_name", "箱"},
                                                       {"approvalno_name", "批"},
                                                       {"shph_name", "批1"},
                                                       {"jhfs_name", "自提"},
                                                       {"shch_name", "车1"},
                                                       {"skfs_name", "现金"},
                                                       {"billsource", 0},
                                                       {"billtype", 0}};
        // Each of the 30 rows gets its own goods, ids 1 to 30, as inserted by seed().
        if (c.name == "goodsid")
            return 1 + i;
        if (fixed.contains(c.name))
            return fixed.value(c.name);
        if (c.type.startsWith("DATE"))
            return QStringLiteral("2025-03-09");
        // Row 0 gets 1.25 and row 29 gets 37.5, so amounts differ from row to row.
        if (c.type == "REAL")
            return 1.25 * (i + 1);
        if (c.type == "INTEGER" || c.type == "BOOLEAN")
            return i % 2;
        // The apostrophe is deliberate content: a text like this breaks an SQL literal unless it
        // is bound or quoted.
        return QStringLiteral("说明'%1").arg(i);
    }

private:
    void exec(const QString& sql) { ConnectionPool->open(DataPoolName)->exec(sql); }

    void seed() {
        exec("insert into aa_company(companyid,tablecode,name) values(1,'KH0001','老客户')");
        // A single arg() replaces each %1 in the text, so goods 5 becomes id 5, code CP5 and name
        // 货5.
        for (int i = 1; i <= RowCount; ++i)
            exec(QStringLiteral("insert into aa_goods(goodsid,tablecode,name) values(%1,'CP%1','货%1')")
                     .arg(i));
        const QStringList lists = {"aa_texture:钢",        "aa_parea:上海",    "aa_unit:个",
                                   "aa_brand:牌",          "aa_color:红",      "aa_store:一号库",
                                   "aa_packingtype:箱",    "aa_approvalno:批", "aa_batchno:批1",
                                   "aa_deliverytype:自提", "aa_carno:车1",     "aa_chargetype:现金"};
        for (const QString& l : lists) {
            const QString table = l.section(':', 0, 0);
            // Drops the "aa_" prefix: "aa_batchno:批1" inserts 批1 into aa_batchno under the key
            // column batchnoid.
            const QString key = table.mid(3) + "id";
            exec(QStringLiteral("insert into %1(%2,name) values(1,'%3')").arg(table, key, l.section(':', 1)));
        }
    }

    // The bare API in one transaction: notes, one row each, customers and goods, and their key counters.
    void fill() {
        // A connection of its own beside the pool, closed again before the constructor goes on to
        // EnsureDerivedSchema.
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // One transaction covers some 2,060,000 rows, so the file is committed once and not per
        // row, which would take far longer.
        sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
        // Runs one prepared statement for each i from "from" to "to", both included. The reset
        // after each step is needed before new values can be bound, and bind must set each
        // parameter, since old values survive a reset.
        auto run = [db](const char* sql, const std::function<void(sqlite3_stmt*, int)>& bind, int from,
                        int to) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
            for (int i = from; i <= to; ++i) {
                bind(st, i);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
        };
        auto text = [](sqlite3_stmt* st, int index, const QString& value) {
            const QByteArray utf8 = value.toUtf8();
            // SQLite must take its own copy, because the UTF-8 bytes are gone when this lambda
            // returns, before the statement is stepped.
            sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        };
        const QDate today = QDate::currentDate();
        run(
            "insert into ss_sale(saleid,billcode,billdate,billstate,companyid,kh_name,totalamt,op_name)"
            "values(?,?,?,0,?,?,?,'管理员')",
            [&](sqlite3_stmt* st, int i) {
                // Counts back from the last note, so that today is a full day. With 1,000,000
                // notes, note 1,000,000 is today's serial 500, note 999,501 today's serial 1, and
                // note 999,500 yesterday's serial 500. The division truncates towards zero, which
                // keeps distances 0 to 499 on today.
                const int fromEnd = notes - i;
                const QDate day = today.addDays(-fromEnd / NotesPerDay);
                sqlite3_bind_int64(st, 1, i);
                text(st, 2, noteCode(day, NotesPerDay - fromEnd % NotesPerDay));
                text(st, 3, day.toString(Qt::ISODate));
                // Gives ids 2 to 10001, the same range the customer insert below creates; the name
                // uses the same remainder, so id and name belong together.
                sqlite3_bind_int64(st, 4, 2 + i % BigCustomers);
                text(st, 5, QStringLiteral("客户公司%1").arg(i % BigCustomers));
                sqlite3_bind_double(st, 6, (i % 9973) * 1.25);
            },
            1, notes);
        run(
            "insert into ss_saledetail(saledetailid,saleid,goodsid,tablecode,name,qty,price,amt)"
            "values(?,?,?,?,?,2,1.5,3)",
            [&](sqlite3_stmt* st, int i) {
                // Gives ids 31 to 50030, just above the seeded goods and equal to the range
                // inserted below.
                const int goods = RowCount + 1 + i % BigGoods;
                sqlite3_bind_int64(st, 1, i);
                sqlite3_bind_int64(st, 2, i);
                sqlite3_bind_int64(st, 3, goods);
                text(st, 4, QStringLiteral("CP%1").arg(goods));
                text(st, 5, QStringLiteral("货%1").arg(goods));
            },
            1, notes);
        // Ids start at 2 because seed() has already taken customer 1.
        run(
            "insert into aa_company(companyid,tablecode,name) values(?,?,?)",
            [&](sqlite3_stmt* st, int i) {
                sqlite3_bind_int64(st, 1, i + 2);
                text(st, 2, QStringLiteral("KH%1").arg(i + 2, 5, 10, QLatin1Char('0')));
                text(st, 3, QStringLiteral("客户公司%1").arg(i));
            },
            0, BigCustomers - 1);
        run(
            "insert into aa_goods(goodsid,tablecode,name) values(?,?,?)",
            [&](sqlite3_stmt* st, int i) {
                sqlite3_bind_int64(st, 1, i);
                text(st, 2, QStringLiteral("CP%1").arg(i));
                text(st, 3, QStringLiteral("货%1").arg(i));
            },
            RowCount + 1, RowCount + BigGoods);
        // The counters hold the highest key in use, here 1,000,000 for notes and for rows, 10001
        // for customers and 50030 for goods. Without them the next save would be given a key that
        // is already taken.
        const QByteArray keys = QStringLiteral("insert or replace into xt_tablekey(tablename,maxkey) values"
                                               "('ss_sale',%1),('ss_saledetail',%1),('aa_company',%2),"
                                               "('aa_goods',%3)")
                                    .arg(notes)
                                    .arg(BigCustomers + 1)
                                    .arg(RowCount + BigGoods)
                                    .toUtf8();
        sqlite3_exec(db, keys.constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    // Lists the columns from the table itself, so a column added to the schema reaches both the
    // save request and the bare writer without a change here.
    QList<Column> columns(const QString& table, const QStringList& skip) {
        auto c = ConnectionPool->open(DataPoolName);
        db::Statement s =
            c->prepare(QStringLiteral("select name,type from pragma_table_info('%1')").arg(table));
        QList<Column> out;
        while (s.step()) {
            if (!skip.contains(s.text(0)))
                out << Column{s.text(0), s.text(1).section(' ', 0, 0)};
        }
        return out;
    }

    // Declared before the pool, so it is destroyed after it: the connections go first, then the
    // folder with the database file.
    QTemporaryDir m_dir;
    db::ConnectionManager m_pool;
};

// The empty file; its pool is made the process-wide one only by use().
BenchData& data() {
    static BenchData d;
    return d;
}

// Also tells main() whether the big file was made at all in this run.
std::unique_ptr<BenchData> bigFile;

// Made on first use, so that a run of the other benchmarks alone does not wait for it.
BenchData& bigData() {
    if (!bigFile) {
        const auto start = std::chrono::steady_clock::now();
        bigFile = std::make_unique<BenchData>(BigNotes);
        std::printf("made a file of %d notes in %.1f s\n", BigNotes,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Needed on each call, not just the first, since a benchmark on the empty file may have
    // switched the globals in between.
    bigFile->use();
    return *bigFile;
}

BenchData& dataOf(const benchmark::State& state) {
    data(); // made first: making it makes its pool the process-wide one
    BenchData& d = state.range(0) == 0 ? data() : bigData();
    // data() switches the globals only while it is being built, so a later run on the empty file
    // has to switch them back here.
    d.use();
    return d;
}

// perNote() gives 0 when nothing was timed, which main() avoids dividing by.
struct Timing {
    double seconds = 0;
    qint64 notes = 0;
    double perNote() const { return notes ? seconds / double(notes) : 0; }
};
// Google Benchmark may call a function several times with growing iteration counts. Each call
// overwrites its timing, so the last one remains.
Timing rawTiming, saveTiming;

// --- through the save request ---

// The editor's row table: the key first, then every stored column, 30 inserted rows.
void fillRows(db::MemTable& t) {
    // The key column is declared but never given a value below, as the rows are new and have no
    // key yet.
    QList<db::FieldDef> fields{{"saledetailid", db::FieldType::Integer}};
    // The column list comes from the empty file even when the big one is in use. Both are laid out
    // from the same folder, and data() does not switch the globals once it exists.
    for (const Column& c : data().rows) {
        db::FieldType type = db::FieldType::Text;
        db::fieldTypeOfDeclaration(c.type, &type);
        fields << db::FieldDef{c.name, type};
    }
    t.open(fields);
    for (int i = 0; i < RowCount; ++i) {
        t.append();
        for (const Column& c : data().rows)
            t.setValue(c.name, BenchData::value(c, i));
        t.post();
    }
}

// The editor shows the note's number before the save, so the request carries it, as the bare writer does.
SaveRequest noteRequest(const db::MemTable& rows, const QString& code) {
    // Names and values are gathered in one pass, so the n-th value belongs to the n-th name; the
    // two lists must keep the same length and order.
    QStringList columns;
    QJsonArray values;
    for (const Column& c : data().header) {
        columns << c.name;
        values << QJsonValue::fromVariant(BenchData::value(c, 0));
    }
    SaveRequest r;
    AddSaveFlags(r, RecordClass::Document, RecordKind::DeliveryNote, MasterRowWrite::Insert);
    AddTextPair(r, "m_tbname", "ss_sale");
    AddTextPair(r, "m_fldname", columns.join(','));
    r.insert("m_content", values);
    AddTextPair(r, "m_pkname", "saleid");
    // Zero, as the note has no key before it is inserted.
    r.insert("m_pkid", 0);
    // With an empty code, as BM_SaveNumbered passes it, the save takes the number itself, by the
    // numbering row given as "4" below.
    AddTextPair(r, "m_billcodde", code);
    AddTextPair(r, "m_billid", "4");
    AddTextPair(r, "d_tbcnt", "1");
    AddTextPair(r, "m_checkfld", "");
    // The rows go in as detail table 0, the single one announced by d_tbcnt.
    AppendDetailChangeSet(rows, r, 0, "ss_saledetail", "saledetailid");
    return r;
}

void BM_SaveRequest(benchmark::State& state) {
    data().use();
    db::MemTable rows;
    fillRows(rows);
    int serial = 0;
    // The request is built inside the loop, so turning the memory table into a change set is part
    // of the time; filling the table is not.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const SaveReply reply =
            ExecuteSaveRequest(noteRequest(rows, QStringLiteral("SAVE%1").arg(++serial)), StartNoteLearning);
        if (!reply.ok())
            state.SkipWithError(qPrintable(reply.msg));
    }
    saveTiming = {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                  qint64(state.iterations())};
    state.counters["notes/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The save taking the note's number itself, into the empty file (0) or the one of 1,000,000 notes (1).
void BM_SaveNumbered(benchmark::State& state) {
    // Must come first: making the big file can take long and has to stay outside the loop, and the
    // saves go to whichever file is current.
    dataOf(state);
    db::MemTable rows;
    fillRows(rows);
    for (auto _ : state) {
        const SaveReply reply = ExecuteSaveRequest(noteRequest(rows, QString()), StartNoteLearning);
        if (!reply.ok())
            state.SkipWithError(qPrintable(reply.msg));
    }
}

// The number a new note's window shows, on the empty file (0) or the one of 1,000,000 notes (1).
void BM_NewNoteNumber(benchmark::State& state) {
    dataOf(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(NextBillCodeStandalone(4));
}

// The number the big file gives after the benchmarks' saves: the rule's (one above today's greatest serial,
// read here from the stored codes on their own terms), from the kept serial and from a search alike.
bool bigFileNumbersByTheRule() {
    BenchData& big = bigData();
    auto c = ConnectionPool->open(DataPoolName);
    // Serial 0 gives a code such as SH202503090000; cutting the last 4 characters leaves the day's
    // prefix SH20250309.
    const QString today = BenchData::noteCode(QDate::currentDate(), 0).chopped(4);
    // With a prefix of 10 characters the serial starts at position 11. The cast compares serials
    // as numbers. If today has no note, the null result becomes 0 and the expected serial is 1.
    const qint64 greatest = c->scalar("select max(cast(substr(billcode,?) as integer)) from ss_sale where "
                                      "substr(billcode,1,?)=?",
                                      {today.size() + 1, today.size(), today})
                                .toLongLong();
    const QString expected = BenchData::noteCode(QDate::currentDate(), int(greatest) + 1);
    const QString standalone = NextBillCodeStandalone(4);
    QString kept;
    {
        // This block ends without a commit, and the checks that follow expect the same number
        // again.
        db::Transaction t(*c);
        kept = NextBillCode(*c, 4);
    }
    // Removes the kept serials, so that the next call has to find the number from the stored
    // codes.
    c->exec("delete from xt_billserial");
    QString searched;
    {
        db::Transaction t(*c);
        searched = NextBillCode(*c, 4);
        t.commit();
    }
    // The last call asks once more after the search was committed. No note was stored in between,
    // so all four answers must be the same number.
    const bool ok =
        standalone == expected && kept == expected && searched == expected && NextBillCode(*c, 4) == expected;
    std::printf("number on %d notes: %s (the rule gives %s) %s\n", big.notes, qPrintable(standalone),
                qPrintable(expected), ok ? "ok" : "WRONG");
    return ok;
}

// --- the bare SQLite C API ---

class RawNoteWriter {
public:
    // Opens the same file as the save request but on its own connection, and prepares its
    // statements once, so a note costs only binding and stepping.
    RawNoteWriter() {
        sqlite3_open_v2(data().file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        // Waits up to 10 seconds for a lock held by another connection to the file before giving
        // up.
        sqlite3_busy_timeout(m_db, 10000);
        m_readKey = prepare("select maxkey from xt_tablekey where tablename=?");
        m_writeKey = prepare("update xt_tablekey set maxkey=maxkey+1 where tablename=?");
        // The last argument must equal the number of names in the tail, or the statement has more
        // or fewer marks than columns.
        m_header = prepare(insertText("ss_sale", data().header, "billcode,saleid", 2));
        m_row = prepare(insertText("ss_saledetail", data().rows, "saleid,saledetailid", 2));
    }
    // Statements go before the connection: sqlite3_close() refuses to close while any of them is
    // still open.
    ~RawNoteWriter() {
        for (sqlite3_stmt* s : {m_readKey, m_writeKey, m_header, m_row})
            sqlite3_finalize(s);
        sqlite3_close(m_db);
    }

    void writeNote(int serial) {
        // Takes the write lock before the counters are read, so no other connection can hand out
        // the same keys before the commit.
        sqlite3_exec(m_db, "begin immediate", nullptr, nullptr, nullptr);
        const qint64 saleId = nextKey("ss_sale");
        bindColumns(m_header, data().header, 0);
        const QByteArray code = "RAW" + QByteArray::number(serial);
        // The tail parameters follow the n listed columns in the order of the insert text: code at
        // n + 1, note key at n + 2. For the rows it is the note key and then the row key.
        sqlite3_bind_text(m_header, int(data().header.size()) + 1, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(m_header, int(data().header.size()) + 2, saleId);
        run(m_header);
        for (int i = 0; i < RowCount; ++i) {
            const qint64 rowId = nextKey("ss_saledetail");
            bindColumns(m_row, data().rows, i);
            sqlite3_bind_int64(m_row, int(data().rows.size()) + 1, saleId);
            sqlite3_bind_int64(m_row, int(data().rows.size()) + 2, rowId);
            run(m_row);
        }
        sqlite3_exec(m_db, "commit", nullptr, nullptr, nullptr);
    }

private:
    static QString insertText(const QString& table, const QList<Column>& columns, const QString& tail,
                              int extra) {
        QStringList names, marks;
        for (const Column& c : columns) {
            names << c.name;
            marks << "?";
        }
        for (int i = 0; i < extra; ++i)
            marks << "?";
        // With columns a and b the row statement reads: insert into
        // ss_saledetail(a,b,saleid,saledetailid)values(?,?,?,?).
        return QStringLiteral("insert into %1(%2,%3)values(%4)")
            .arg(table, names.join(','), tail, marks.join(','));
    }

    sqlite3_stmt* prepare(const QString& sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &s, nullptr);
        return s;
    }

    // The reset ends the execution, so the statement can be bound again for the next row.
    static void run(sqlite3_stmt* s) {
        sqlite3_step(s);
        sqlite3_reset(s);
    }

    // Reads the table's counter and raises it by one: a stored 41 returns 42 and leaves 42. A
    // table without a counter returns 1 and gets its row. It relies on the transaction opened by
    // writeNote().
    qint64 nextKey(const char* table) {
        sqlite3_bind_text(m_readKey, 1, table, -1, SQLITE_STATIC);
        const qint64 key = sqlite3_step(m_readKey) == SQLITE_ROW ? sqlite3_column_int64(m_readKey, 0) + 1 : 1;
        // The key is copied out before this reset, as column values are gone afterwards.
        sqlite3_reset(m_readKey);
        if (key == 1) {
            sqlite3_stmt* s = prepare("insert into xt_tablekey(tablename,maxkey)values(?,1)");
            sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
            sqlite3_step(s);
            sqlite3_finalize(s);
        } else {
            sqlite3_bind_text(m_writeKey, 1, table, -1, SQLITE_STATIC);
            run(m_writeKey);
        }
        return key;
    }

    static void bindColumns(sqlite3_stmt* s, const QList<Column>& columns, int row) {
        for (int i = 0; i < columns.size(); ++i) {
            // The same values as in the save request, bound by their type, so both sides store
            // equal data. SQLite numbers parameters from 1, hence i + 1.
            const QVariant v = BenchData::value(columns.at(i), row);
            if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(s, i + 1, v.toDouble());
            else if (v.typeId() == QMetaType::Int)
                sqlite3_bind_int64(s, i + 1, v.toLongLong());
            else
                sqlite3_bind_text(s, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_readKey = nullptr;
    sqlite3_stmt* m_writeKey = nullptr;
    sqlite3_stmt* m_header = nullptr;
    sqlite3_stmt* m_row = nullptr;
};

void BM_RawSqlite(benchmark::State& state) {
    // Made before the clock starts, so opening the file and preparing the statements are not
    // counted.
    RawNoteWriter writer;
    int serial = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        writer.writeNote(++serial);
    rawTiming = {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                 qint64(state.iterations())};
    state.counters["notes/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_RawSqlite)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_SaveRequest)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();
// Arg 0 selects the empty file and 1 the big one. Benchmarks run in the order registered, so the
// big file is not made before the two plain save benchmarks have run.
BENCHMARK(BM_SaveNumbered)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_NewNoteNumber)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Runs after the benchmarks, so the saves they made in the big file are part of what is
    // checked.
    if (bigFile)
        bigFileNumbersByTheRule();
    // Either side is missing when a filter leaves its benchmark out; the ratio needs both and
    // would otherwise divide by zero.
    if (rawTiming.notes && saveTiming.notes) {
        std::printf("save request: %.0f notes/s, bare SQLite: %.0f notes/s\n", 1 / saveTiming.perNote(),
                    1 / rawTiming.perNote());
        // Time per note on each side: 500 µs against 400 µs gives 1.25, which still passes.
        const double ratio = saveTiming.perNote() / rawTiming.perNote();
        std::printf("%-50s %6.2fx (target at most 1.25x) %s\n", "save request / bare SQLite", ratio,
                    ratio <= 1.25 ? "ok" : "OVER");
    }
    // These names carry the argument, the minimum time and "real_time" as the registration
    // produces them, so changing MinTime or UseRealTime there means changing them here.
    printRatio(reporter, "save into 1,000,000 notes / into an empty file",
               "BM_SaveNumbered/1/min_time:1.000/real_time", "BM_SaveNumbered/0/min_time:1.000/real_time",
               1.2);
    printRatio(reporter, "new note's number, 1,000,000 notes / empty file",
               "BM_NewNoteNumber/1/min_time:0.500/real_time", "BM_NewNoteNumber/0/min_time:0.500/real_time",
               1.2);
    return 0;
}
