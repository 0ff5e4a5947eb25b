// The note query over 1,000,000 stored notes with 5,000,000 rows: page 1 of today's notes, the last page of
// "全部", a customer-name search and a product-name search, each until the page and the rows of its first
// note are shown, against the bare SQLite C API running the same count, page and rows statements on the
// same file. The searches (texts of three characters or more, answered by the text index) are also
// measured against page 1 of today's notes, which an index answers: they must not grow with the notes.

#include "BenchMain.h"
#include "BenchPool.h"
#include "RatioReporter.h"
#include "core/AppGlobals.h"
#include "core/DataFileSchema.h"
#include "core/MyAnonymousProcedure.h"
#include "platform/db/Connection.h"
#include "queries/PeriodRange.h"
#include "queries/SS_SaleQuery1.h"
#include "queries/SaleSearch.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <sqlite3.h>

namespace {

// Notes divided by NotesPerDay gives 1,000 days of notes, so today holds exactly NotesPerDay of
// them; BM_QueryTodayFirstPage checks that number. PageSize goes both to the pool and into the
// bare statements, so both sides fetch pages of the same length.
constexpr int Notes = 1000000;
constexpr int RowsPerNote = 5;
constexpr int NotesPerDay = 1000;
constexpr int Customers = 20000;
constexpr int Products = 50000;
constexpr int PageSize = 30;
const QStringList Surnames = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴"};
const QStringList Trades = {"五金", "建材", "电器", "布艺", "食品", "文具", "塑料", "钢材", "木业", "灯饰"};
const QStringList Goods = {"螺丝", "螺母", "垫片", "合页", "拉手", "门锁", "钉子", "铰链", "滑轨", "插销"};

// The number ends the name, which makes it unique: 12345 gives 陈食品商行12345, and CustomerText fits
// that customer alone.
QString customerName(int i) {
    return Surnames[i % 10] + Trades[(i / 10) % 10] + QStringLiteral("商行%1").arg(i);
}
QString productName(int i) {
    return Goods[i % 10] + QStringLiteral("%1型").arg(i);
}
// Each matches about fifty notes (one customer) and about a hundred rows (one product).
const QString CustomerText = QStringLiteral("商行12345");
// The word has to agree with the last digit of the number, as productName picks it by i % 10:
// 23453 ends in 3, and Goods[3] is 合页. Another number needs its own word, or the search finds
// nothing.
const QString ProductText = QStringLiteral("合页23453型");

// Expects both note tables to be empty, since it hands out the ids itself from 1. The order
// matters: triggers and text tables go first, then the rows are written, then EnsureDerivedSchema
// builds from the full tables, and analyze comes last so that its statistics describe the finished
// data.
void fill(db::Connection& c) {
    // A cache that holds the growing indexes, and a commit every so many notes, keep the log small.
    c.exec(QStringLiteral("pragma cache_size=-1000000"));
    // The text indexes and the kept serials follow each row through triggers; built once at the end instead.
    QStringList drops;
    {
        // The names are collected in a block of their own, so that the statement reading
        // sqlite_master is released before the drops change the schema.
        const db::ReusedStatement triggers =
            c.reuse(QStringLiteral("select name from sqlite_master where type='trigger' and tbl_name in "
                                   "('ss_sale','ss_saledetail')"));
        while (triggers->step())
            drops << QStringLiteral("drop trigger \"%1\"").arg(triggers->text(0));
    }
    for (const QString& sql : drops)
        c.exec(sql);
    c.exec(QStringLiteral("drop table if exists ss_sale_text"));
    c.exec(QStringLiteral("drop table if exists ss_saledetail_text"));
    auto t = std::make_unique<db::Transaction>(c);
    db::Statement header = c.prepare(QStringLiteral(
        "insert into ss_sale(saleid,billcode,billdate,billtype,billstate,op_name,companyid,kh_name,linkman,"
        "phone,adr,m_remark,totalqty,totalamt,totalprofit,printqty) "
        "values(?,?,?,0,?,'管理员',?,?,?,?,?,'',?,?,?,?)"));
    db::Statement row = c.prepare(QStringLiteral(
        "insert into ss_saledetail(saledetailid,saleid,goodsid,tablecode,name,goodsmodal,unit_name,qty,price,"
        "amt) values(?,?,?,?,?,?,'个',?,2.5,?)"));
    const QDate today = QDate::currentDate();
    const int days = Notes / NotesPerDay;
    for (int id = 1; id <= Notes; ++id) {
        // 7919 shares no factor with 20,000, so the ids run through all customers before one
        // repeats: each gets exactly 1,000,000 / 20,000 = 50 notes, spread over the whole period.
        const int customer = int(qint64(id) * 7919 % Customers); // in 64 bits: an overflow would be undefined
        // Days run upwards with the ids: id 1 falls 999 days back, and ids 999,001 to 1,000,000
        // fall on the day the notes are made. Newest ids and newest dates therefore go together.
        const QDate day = today.addDays(-(days - 1 - (id - 1) / NotesPerDay));
        header.reset();
        // The values follow the question marks, not the column list, as billtype, op_name and
        // m_remark are literals in the statement. The totals fit the rows below: 5 rows of
        // quantity 2 at 2.5 make 10 and 25.0.
        header.bindAll({id, QStringLiteral("SH%1").arg(id, 10, 10, QLatin1Char('0')),
                        day.toString(Qt::ISODate), id % 97 == 0 ? 2 : 0, customer, customerName(customer),
                        Surnames[customer % 10] + QStringLiteral("经理"),
                        QStringLiteral("13%1").arg(customer, 9, 10, QLatin1Char('0')),
                        QStringLiteral("某市某区某路%1号").arg(customer % 700), 10, 25.0, 5.0, id % 3});
        header.execute();
        for (int r = 0; r < RowsPerNote; ++r) {
            // The same spreading as for customers: 5,000,000 consecutive numbers over 50,000
            // products give each product exactly 100 rows. The five rows of a note always name
            // different products, so a product is found in 100 notes.
            const int product = int((qint64(id) * RowsPerNote + r) * 104729 % Products);
            row.reset();
            // Row ids are unique without a counter: note 1 takes 5 to 9, note 2 takes 10 to 14.
            row.bindAll({id * RowsPerNote + r, id, product,
                         QStringLiteral("CP%1").arg(product, 6, 10, QLatin1Char('0')), productName(product),
                         QStringLiteral("M%1").arg(product % 300), 2, 5.0});
            row.execute();
        }
        // The commit must come before the assignment, which builds the new transaction before it
        // destroys the old one, and SQLite does not nest transactions. The last id is itself a
        // multiple of 50,000, so the commit after the loop closes an empty transaction.
        if (id % 50000 == 0) {
            t->commit();
            t = std::make_unique<db::Transaction>(c);
        }
    }
    t->commit();
    t.reset();
    EnsureDerivedSchema(c); // the text indexes, as the start-up gives them to a file
    c.exec(QStringLiteral("analyze"));
}

// The notes are made in a temporary folder; KVX_BENCH_NOTES_DIR names a folder that keeps them from one run
// to the next instead (for profiling: making them takes minutes).
struct Fixture {
    // Declared before the pool so that it is destroyed after it: the folder is removed only once
    // the pool is gone.
    QTemporaryDir temporary;
    db::ConnectionManager pool;

    Fixture() {
        const QString kept = qEnvironmentVariable("KVX_BENCH_NOTES_DIR");
        const QString dir = kept.isEmpty() ? temporary.path() : kept;
        // Only a kept folder can count as made; a temporary one is always filled.
        const bool made = !kept.isEmpty() && QFile::exists(dir + QStringLiteral("/made"));
        if (made)
            openBenchPool(pool, dir, PageSize);
        else
            openBenchFolder(pool, dir, PageSize);
        addBenchGridPool(pool);
        if (made)
            return;
        db::PooledConnection c = pool.open(DataPoolName);
        std::fprintf(stderr, "making %d notes with %d rows ...\n", Notes, Notes * RowsPerNote);
        fill(*c);
        // Written only after fill has returned, so an interrupted run leaves no mark and its
        // half-filled folder is not taken for a finished one. The file stays empty; only its
        // existence is looked at.
        QFile mark(dir + QStringLiteral("/made"));
        mark.open(QIODevice::WriteOnly);
    }
};

// The first call makes the notes and later calls cost nothing. Every benchmark calls it before its
// timed loop, and before window(), whose queries need the data.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// The query window as the main window shows it, with its columns loaded.
struct QueryWindow {
    TFrm_SS_SaleQuery1 q;
    QueryWindow() {
        q.resize(1200, 700);
        q.show();
        settle();
    }
    // The root is selected first and stays selected when no child bears the text. This only moves
    // the selection; the benchmarks call TreeView1Click or SpeedButton3Click themselves.
    void node(const char* text) {
        QTreeWidgetItem* root = q.TreeView1->topLevelItem(0);
        q.TreeView1->setCurrentItem(root);
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == QString::fromUtf8(text))
                q.TreeView1->setCurrentItem(root->child(i));
    }
};

// Made once and kept until the program ends (after the benchmarks; the application outlives it).
QueryWindow& window() {
    static QueryWindow* w = new QueryWindow;
    return *w;
}

// Fetches every cell, as SQLite decodes a column only when it is asked for. The text is taken
// before its length, so that the length is that of the UTF-8 form; nulls and numbers are read as
// doubles.
void readRows(sqlite3_stmt* st) {
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < columns; ++i) {
            if (sqlite3_column_type(st, i) == SQLITE_TEXT) {
                benchmark::DoNotOptimize(sqlite3_column_text(st, i));
                benchmark::DoNotOptimize(sqlite3_column_bytes(st, i));
            } else {
                benchmark::DoNotOptimize(sqlite3_column_double(st, i));
            }
        }
}

// The caller finalizes the statement. Whole numbers are bound as integers and everything else as
// text, copied by SQLite (SQLITE_TRANSIENT) because the byte array dies with each turn of the
// loop.
sqlite3_stmt* prepare(sqlite3* db, const QString& sql, const QVariantList& values) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
    for (int i = 0; i < values.size(); ++i) {
        if (values[i].typeId() == QMetaType::Int || values[i].typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(st, i + 1, values[i].toLongLong());
        } else {
            const QByteArray text = values[i].toString().toUtf8();
            sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
    return st;
}

// The count, the page and the rows of the page's first note, as bare statements.
void rawPage(sqlite3* db, const SqlCondition& where, const QString& columns, bool lastPage) {
    sqlite3_stmt* st = prepare(db, "select count(1) from ss_sale a where " + where.text(), where.values());
    sqlite3_step(st);
    const qint64 records = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    // Rounds up: 1,000,000 records make 33,334 pages, so the last page starts at offset 999,990
    // and holds 10 notes. With no records the last page's offset would be -30, which SQLite treats
    // as 0.
    const qint64 pages = (records + PageSize - 1) / PageSize;
    const qint64 offset = lastPage ? (pages - 1) * PageSize : 0;
    st = prepare(
        db,
        QStringLiteral(
            "select saleid,billtype,%1 from ss_sale a where %2 order by saleid desc limit %3 offset %4")
            .arg(columns, where.text())
            .arg(PageSize)
            .arg(offset),
        where.values());
    // Stays 0 when the page is empty; the rows statement still runs then, for a note id that fill
    // never gives out.
    qint64 first = 0;
    const int ncol = sqlite3_column_count(st);
    bool top = true;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (top)
            first = sqlite3_column_int64(st, 0);
        top = false;
        for (int i = 0; i < ncol; ++i)
            benchmark::DoNotOptimize(sqlite3_column_text(st, i));
    }
    sqlite3_finalize(st);
    // The columns come from the window's own list and the order from the shared NoteRowOrder, so a
    // change to either reaches the bare side too.
    st = prepare(
        db,
        QStringLiteral("select saleid,saledetailid,%1 from ss_saledetail a where saleid=? order by %2")
            .arg(window().q.DetailFieldList.join(','), QLatin1String(NoteRowOrder)),
        {first});
    readRows(st);
    sqlite3_finalize(st);
}

// The window is needed even here, as rawPage and masterColumns read its field lists. Opening the
// connection is not timed, but the body prepares its statements afresh in each iteration. NOMUTEX
// is enough because one thread uses the connection.
template <class Body> void raw(benchmark::State& state, Body body) {
    fixture();
    window();
    const QByteArray file = AppPath(DataFileName()).toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    for (auto _ : state)
        body(db);
    sqlite3_close(db);
}

QString masterColumns() {
    return window().q.MasterFieldList.join(',');
}

void BM_RawTodayFirstPage(benchmark::State& state) {
    raw(state, [](sqlite3* db) {
        rawPage(db, PeriodRangeCondition(QStringLiteral("今日"), QStringLiteral("a.billdate")),
                masterColumns(), false);
    });
}
// The condition 1=1 stands for no restriction, since rawPage always writes a where clause.
void BM_RawAllLastPage(benchmark::State& state) {
    raw(state, [](sqlite3* db) { rawPage(db, SqlCondition(QStringLiteral("1=1")), masterColumns(), true); });
}
// The mode, 4 here and 15 for products, must equal the one BM_QueryCustomerSearch and
// BM_QueryProductSearch pass to search(), or the two sides answer different questions.
void BM_RawCustomerSearch(benchmark::State& state) {
    raw(state,
        [](sqlite3* db) { rawPage(db, SaleSearchCondition(4, CustomerText), masterColumns(), false); });
}
void BM_RawProductSearch(benchmark::State& state) {
    raw(state,
        [](sqlite3* db) { rawPage(db, SaleSearchCondition(15, ProductText), masterColumns(), false); });
}

// All query benchmarks share one window, so the node is chosen and the search text cleared before
// timing.
void BM_QueryTodayFirstPage(benchmark::State& state) {
    fixture();
    QueryWindow& w = window();
    w.node("今日");
    w.q.Edit1->clear();
    for (auto _ : state) {
        w.q.TreeView1Click();
        // Kept inside the timed loop, so that work the click leaves pending is counted.
        settle();
    }
    if (w.q.FDM_Master1.rowCount() != PageSize || w.q.Pager->State.recordCount != NotesPerDay)
        state.SkipWithError("today's first page did not load");
}

void BM_QueryAllLastPage(benchmark::State& state) {
    fixture();
    QueryWindow& w = window();
    w.node("全部");
    // Loads the first page untimed, so that the loop measures only the jump to the last one.
    w.q.TreeView1Click();
    settle();
    for (auto _ : state) {
        w.q.Pager->go(PageAction::Last);
        settle();
    }
    if (w.q.Pager->State.recordCount != Notes || w.q.Pager->State.page != w.q.Pager->State.pageCount ||
        w.q.FDM_Master1.isEmpty())
        state.SkipWithError("the last page did not load");
}

void search(benchmark::State& state, int mode, const QString& text) {
    fixture();
    QueryWindow& w = window();
    w.node("全部");
    w.q.ComboBox1->setCurrentIndex(mode);
    w.q.Edit1->setText(text);
    for (auto _ : state) {
        w.q.SpeedButton3Click();
        settle();
    }
    // An empty result would be fast and look like a good time, so it is reported as an error. The
    // check sees only the state after the last iteration.
    if (w.q.FDM_Master1.isEmpty() || !w.q.FDM_Detail1.isActive())
        state.SkipWithError("the search found nothing");
    state.counters["notes"] = w.q.Pager->State.recordCount;
}

void BM_QueryCustomerSearch(benchmark::State& state) {
    search(state, 4, CustomerText);
}
void BM_QueryProductSearch(benchmark::State& state) {
    search(state, 15, ProductText);
}

// Benchmarks run in the order registered here. BM_QueryAllLastPage leaves Edit1 as it finds it, so
// it belongs before the searches, which fill it.
BENCHMARK(BM_RawTodayFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryTodayFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawAllLastPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryAllLastPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCustomerSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryCustomerSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawProductSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryProductSearch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runWindowBenchmarks(
        argc, argv, [] { fixture(); },
        [](const RatioReporter& reporter) {
            // The names must match the registered functions letter for letter. No suffix such as
            // /real_time is added here, as the registrations set neither iterations nor a clock.
            printRatio(reporter, "note query, today's page 1 / bare SQLite", "BM_QueryTodayFirstPage",
                       "BM_RawTodayFirstPage", 1.1);
            printRatio(reporter, "note query, last page of all / bare SQLite", "BM_QueryAllLastPage",
                       "BM_RawAllLastPage", 1.5);
            printRatio(reporter, "note query, customer search / bare SQLite", "BM_QueryCustomerSearch",
                       "BM_RawCustomerSearch", 1.5);
            printRatio(reporter, "note query, product search / bare SQLite", "BM_QueryProductSearch",
                       "BM_RawProductSearch", 1.5);
            // These two compare the window with itself: a search that began to scan all notes
            // would show here even if the bare statement slowed down equally.
            printRatio(reporter, "note query, customer search / today's page 1", "BM_QueryCustomerSearch",
                       "BM_QueryTodayFirstPage", 10);
            printRatio(reporter, "note query, product search / today's page 1", "BM_QueryProductSearch",
                       "BM_QueryTodayFirstPage", 10);
        });
}
