// The statistics over 1,000,000 note rows (100,000 notes of ten rows over a year and a month): the detail
// statistics of one month (about 80,000 rows) loaded and grouped by customer in the grid, against the bare
// SQLite C API reading the same rows; the summary by customer split by month over all rows, against the
// bare group-by.

#include "BenchMain.h"
#include "BenchPool.h"
#include "core/AppGlobals.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/GridView.h"
#include "queries/StatCondition.h"
#include "queries/StatQueries.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int Notes = 100000;
constexpr int RowsPerNote = 10;
constexpr int Customers = 300;
// The fill spreads the notes over day offsets 0 to 395 from here, so the last note alone falls on
// 2026-12-01.
const QDate FirstDay(2025, 11, 1);
// June lies wholly inside the filled range, at offsets 212 to 241. Moving either date changes how
// many rows both detail benchmarks read.
const QDate MonthFrom(2026, 6, 1), MonthTo(2026, 6, 30);

// One transaction spans all 1,100,000 inserts; without it SQLite would commit each insert on its
// own.
void fill(db::Connection& c) {
    db::Transaction t(c);
    db::Statement notes = c.prepare(
        QStringLiteral("insert into ss_sale(saleid,billcode,billdate,kh_name,companyid,billstate,ywy_name) "
                       "values(?,?,?,?,?,?,?)"));
    db::Statement rows = c.prepare(QStringLiteral(
        "insert into ss_saledetail(saledetailid,saleid,tablecode,name,qty,price,amt,costamt,profit,t_weight) "
        "values(?,?,?,?,?,?,?,?,?,?)"));
    for (int n = 1; n <= Notes; ++n) {
        // The product is taken before the division, so integer division gives the day: note 53,671
        // gives 212, which is 2026-06-01. About 253 notes share a day. The largest product,
        // 39,500,000, still fits an int.
        const QDate day = FirstDay.addDays(n * 395 / Notes);
        notes.reset();
        // Every 50th note gets state 2, which the detail select leaves out. As 300 is a multiple
        // of 50, these notes always belong to the same six customers (0, 50, 100, 150, 200 and
        // 250).
        notes.bindAll({n, QStringLiteral("SH%1").arg(n, 8, 10, QLatin1Char('0')), day.toString(Qt::ISODate),
                       QStringLiteral("客户%1").arg(n % Customers), n % Customers + 1, n % 50 == 0 ? 2 : 0,
                       QStringLiteral("业务员%1").arg(n % 7)});
        notes.execute();
        for (int r = 1; r <= RowsPerNote; ++r) {
            rows.reset();
            // The amounts agree with each other at a cost of 2 a unit: note 3, row 4 has price
            // 5.5, amt 22, costamt 8 and profit 14.
            const double qty = r, price = 2.5 + n % 10;
            // Ids do not collide between notes: note 1 takes 11 to 20, note 2 takes 21 to 30.
            rows.bindAll({n * RowsPerNote + r, n,
                          QStringLiteral("CP%1").arg(r * 37 % 500, 4, 10, QLatin1Char('0')),
                          QStringLiteral("产品%1").arg(r * 37 % 500), qty, price, qty * price, qty * 2,
                          qty * (price - 2), qty * 0.5});
            rows.execute();
        }
    }
    t.commit();
}

struct Fixture {
    // Declared before the pool, so the pool is destroyed first and the folder is removed after it.
    QTemporaryDir dir;
    db::ConnectionManager pool;
    Fixture() {
        openBenchFolder(pool, dir.path(), 30);
        db::PooledConnection c = pool.open(DataPoolName);
        fill(*c);
    }
};

// Filled on the first call and shared by all benchmarks, which therefore must not change the rows.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Fetches each value as well as stepping, since SQLite leaves columns that are not asked for
// undecoded. Numbers and nulls both go through the double call, where a null reads as 0.
void readRows(sqlite3_stmt* st, int* count) {
    const int columns = sqlite3_column_count(st);
    *count = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++*count;
        for (int i = 0; i < columns; ++i) {
            if (sqlite3_column_type(st, i) == SQLITE_TEXT) {
                benchmark::DoNotOptimize(sqlite3_column_text(st, i));
                benchmark::DoNotOptimize(sqlite3_column_bytes(st, i));
            } else {
                benchmark::DoNotOptimize(sqlite3_column_double(st, i));
            }
        }
    }
}

// The statement with its texts bound, every row read.
void rawQuery(const char* sql, const QStringList& texts, int* count) {
    fixture();
    // Opened on the first call and kept, so later iterations do not pay for opening. The flags do
    // not create a file, so the fixture has to come first.
    static sqlite3* db = [] {
        sqlite3* opened = nullptr;
        sqlite3_open_v2(AppPath(DataFileName()).toUtf8().constData(), &opened, SQLITE_OPEN_READWRITE,
                        nullptr);
        return opened;
    }();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    // SQLITE_STATIC makes SQLite keep only the pointers, so these bytes must live until the last
    // step.
    QList<QByteArray> bound;
    for (const QString& t : texts)
        bound << t.toUtf8();
    for (int i = 0; i < bound.size(); ++i)
        sqlite3_bind_text(st, i + 1, bound[i].constData(), int(bound[i].size()), SQLITE_STATIC);
    readRows(st, count);
    sqlite3_finalize(st);
}

SqlCondition monthCondition() {
    StatConditionValues values = StartupStatValues(MonthTo);
    values.from[0] = MonthFrom;
    values.to[0] = MonthTo;
    return BuildStatWhere(values);
}

// The counter holds the last iteration's row count, to be compared with that of the matching grid
// or summary benchmark.
void rawBenchmark(benchmark::State& state, const char* sql, const QStringList& texts) {
    int count = 0;
    for (auto _ : state)
        rawQuery(sql, texts, &count);
    state.counters["rows"] = count;
}

// The end date is exclusive: from 2026-06-01 to before 2026-07-01, compared as ISO text. That is
// 7,595 notes less 152 voided ones, so 74,430 rows.
void BM_RawMonthDetail(benchmark::State& state) {
    rawBenchmark(
        state,
        "select a.*,b.billcode,b.billdate,b.billstate,b.kh_name,b.ywy_name,b.zfdate,b.printqty,"
        "c.e_mail as by_e_mail from ((ss_saledetail a left join ss_sale b on a.saleid=b.saleid) left "
        "join aa_company c on b.companyid=c.companyid) where b.billdate>=? and b.billdate<? and "
        "b.billstate=0 order by b.billcode,a.tablecode asc",
        {MonthFrom.toString(Qt::ISODate), MonthTo.addDays(1).toString(Qt::ISODate)});
}

void BM_MonthDetailGrouped(benchmark::State& state) {
    fixture();
    ui::GridView view;
    view.resize(1200, 700);
    ui::GridColumn code, customer, amount;
    code.field = "billcode";
    customer.field = "kh_name";
    amount.field = "amt";
    amount.footer = amount.groupSummary = {ui::SummaryKind::Sum, ui::SummaryPosition::Footer, "0.00"};
    db::MemTable rows;
    int count = 0;
    for (auto _ : state) {
        // The view is detached while the table is reloaded, then given the table, columns and
        // grouping again, so each iteration times the whole set-up.
        view.setTable(nullptr);
        LoadStatDetails(rows, monthCondition());
        view.setTable(&rows);
        view.setColumnConfig({{code, customer, amount}});
        view.setGroupField("kh_name");
        count = rows.rowCount();
        benchmark::DoNotOptimize(view.gridModel()->rowCount());
    }
    state.counters["rows"] = count;
    // The customers whose every note is voided are not in the month.
    if (view.gridModel()->groupCount() < Customers / 2)
        state.SkipWithError("the rows were not grouped by customer");
}

// No date or state filter, so voided notes count too. The filled notes give 3,901 groups: 300
// customers in each of 13 full months, and one for the single note in December 2026.
void BM_RawSummaryByMonth(benchmark::State& state) {
    rawBenchmark(
        state,
        "select strftime('%Y-%m',b.billdate) as by_date,b.kh_name as by_name,"
        "coalesce(sum(a.qty),0),coalesce(sum(a.t_marea),0),coalesce(sum(a.t_weight),0),"
        "coalesce(sum(a.taxamt),0),coalesce(sum(a.amt),0),coalesce(sum(a.costamt),0),"
        "coalesce(sum(a.profit),0),coalesce(sum(a.d_t_fuserdef1),0),coalesce(sum(a.d_t_fuserdef2),0),"
        "coalesce(sum(a.d_t_fuserdef3),0) from ss_saledetail a left join ss_sale b on a.saleid=b.saleid "
        "where 1=1 group by strftime('%Y-%m',b.billdate),b.kh_name order by by_date desc,by_name asc",
        {});
}

void BM_SummaryByMonth(benchmark::State& state) {
    fixture();
    db::MemTable rows;
    for (auto _ : state)
        LoadStatSummary(rows, BuildStatWhere({}), 2, true);
    state.counters["rows"] = rows.rowCount();
}

// These function names are the keys main uses for the ratios, so a rename has to be made in both
// places.
BENCHMARK(BM_RawMonthDetail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthDetailGrouped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSummaryByMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryByMonth)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        printRatio(reporter, "detail statistics of a month, grouped / bare SQLite", "BM_MonthDetailGrouped",
                   "BM_RawMonthDetail", 2.0);
        printRatio(reporter, "summary by customer and month / bare SQLite", "BM_SummaryByMonth",
                   "BM_RawSummaryByMonth", 1.5);
    });
}
