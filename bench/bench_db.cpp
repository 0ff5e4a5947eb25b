// Paged list loads and memory tables.
// 1. LoadQuery of page 1 and of a middle page (30 rows, with the count query) over 1,000,000 delivery notes,
//    against the bare SQLite C API running the same two statements on the same file.
// 2. Peak memory of a full load of 200,000 note rows into a MemTable, against the size of a SQLite file that
//    holds just those rows. Measured in a fresh child process so that no freed heap hides the growth.

#include "BenchPool.h"
#include "appfolder/AppFolder.h"
#include "core/AppGlobals.h"
#include "core/LoadQuery.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/MemTable.h"
#include "shell/Clt_DM2.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>

namespace {

constexpr int SaleRows = 1000000;
constexpr int DetailRows = 200000;
// Goes to openBenchFolder and into the bare limit, and BM_LoadQuery checks for exactly this many
// rows.
constexpr int PageSize = 30;
// Both sides build their statements from these three texts, so they run the same join. The aliases
// a and b are used in the columns and the order as well.
constexpr char SaleFrom[] = "(ss_sale a left join aa_company b on a.companyid=b.companyid)";
constexpr char SaleColumns[] = "a.*,b.name as by_companyname";
constexpr char SaleOrder[] = "a.saleid desc";
const QStringList Units = {QStringLiteral("个"), QStringLiteral("箱"), QStringLiteral("米"),
                           QStringLiteral("千克")};

// --- test data ---

void fillSales(db::Connection& c) {
    db::Transaction t(c);
    // The companies take ids 1 to 500, and the notes below use i % 500 + 1, so each note finds its
    // company in the join.
    for (int i = 1; i <= 500; ++i)
        c.execute(
            QStringLiteral("insert into aa_company(companyid,tablecode,name,disc) values(?,?,?,1)"),
            {i, QStringLiteral("KH%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("客户公司%1").arg(i)});
    db::Statement st = c.prepare(QStringLiteral(
        "insert into ss_sale(saleid,billcode,billdate,billstate,op_name,companyid,kh_name,linkman,phone,adr,"
        "totalqty,totalamt,totalcostamt,totalprofit,printqty,cnamt) values(?,?,?,0,'管理员',?,?,'张三',"
        "'13800000000','上海市某某路1号',?,?,?,?,0,'壹佰元整')"));
    const QDate first(2020, 1, 1);
    for (int i = 1; i <= SaleRows; ++i) {
        // The day advances every 500 notes while the number in the bill code restarts at 0, which
        // keeps the codes distinct. Note 501 falls on 2 January 2020 and gets SH202001020001.
        const QDate day = first.addDays(i / 500);
        const double amt = (i % 9973) * 1.25;
        st.reset();
        st.bindAll({i,
                    QStringLiteral("SH%1%2")
                        .arg(day.toString(QStringLiteral("yyyyMMdd")))
                        .arg(i % 500, 4, 10, QLatin1Char('0')),
                    day, i % 500 + 1, QStringLiteral("客户公司%1").arg(i % 500 + 1), i % 50, amt, amt * 0.8,
                    amt * 0.2});
        st.execute();
    }
    t.commit();
}

// Gives one decimal digit of the amount counted in cents, place 0 being the lowest, and an empty
// string above the leading digit. For 123.45 there are 12345 cents: place 0 gives 5, place 4 gives
// 1 and place 5 is empty. An amount of 0 is empty at every place.
QString digitOf(double amount, int place) {
    // Adding a half before the cut to an integer corrects products such as 0.29 * 100, which falls
    // just below 29. This holds for amounts that are not negative.
    const qint64 cents = qint64(amount * 100 + 0.5);
    qint64 p = 1;
    for (int i = 0; i < place; ++i)
        p *= 10;
    return cents >= p ? QString::number(cents / p % 10) : QString();
}

void fillDetails(db::Connection& c) {
    // The order matters: the column at index d receives the digit at place d.
    static const char* const DigitColumns[] = {"f1",  "j1",  "y1",  "s1",  "b1",  "q1",  "w1",
                                               "sw1", "bw1", "qw1", "yy1", "sy1", "by1", "qy1"};
    QString columns = QStringLiteral(
        "saledetailid,saleid,goodsid,tablecode,name,goodsmodal,unit_name,store_name,producdate,barcode,"
        "barcodecnt,"
        "qty,price,disc,newprice,taxrate,taxamt,amt,costprice,costamt,profit,d_weight,t_weight,width,height,"
        "d_marea,t_marea,d_t_fuserdef1,d_t_fuserdef2,d_t_fuserdef3");
    for (const char* d : DigitColumns)
        columns += QLatin1Char(',') + QLatin1String(d);
    db::Transaction t(c);
    // One marker is written per comma and one more at the end: 44 columns have 43 commas, so 44
    // markers.
    db::Statement st = c.prepare(
        QStringLiteral("insert into ss_saledetail(") + columns + QStringLiteral(") values(") +
        QString(QStringLiteral("?,")).repeated(int(columns.count(QLatin1Char(',')))) + QStringLiteral("?)"));
    for (int i = 1; i <= DetailRows; ++i) {
        const int goods = i % 5000 + 1;
        const int qty = i % 100 + 1;
        // Prices run from 0.35 to 249.35 and are never 0. With at most 100 pieces an amount stays
        // at or below 24,935.00, so its digits fill no more than the lowest seven of the 14
        // places.
        const double price = (goods % 997) / 4.0 + 0.35;
        const double amt = std::round(qty * price * 100) / 100;
        const double cost = std::round(price * 80) / 100;
        // The values follow the order of the column list, with the digits appended last. Row 1 has
        // goods 2, quantity 2, price 0.85, amount 1.70, unit cost 0.68, cost 1.36 and profit 0.34.
        QVariantList v{i,
                       i / 5 + 1,
                       goods,
                       QStringLiteral("CP%1").arg(goods, 4, 10, QLatin1Char('0')),
                       QStringLiteral("不锈钢螺丝M%1").arg(goods % 40),
                       QStringLiteral("规格%1").arg(goods % 12),
                       Units[goods % 4],
                       QStringLiteral("主仓库"),
                       QDate(2025, 3, 9),
                       QStringLiteral("69%1").arg(goods, 11, 10, QLatin1Char('0')),
                       1,
                       qty,
                       price,
                       1,
                       price,
                       0,
                       0,
                       amt,
                       cost,
                       std::round(qty * cost * 100) / 100,
                       std::round((amt - qty * cost) * 100) / 100,
                       0,
                       0,
                       0,
                       0,
                       0,
                       0,
                       0,
                       0,
                       0};
        // The bound must equal the number of entries in DigitColumns, or the values no longer
        // match the markers.
        for (int d = 0; d < 14; ++d)
            v << digitOf(amt, d);
        st.reset();
        st.bindAll(v);
        st.execute();
    }
    t.commit();
}

// A file holding only the note rows: the table as declared, its rows, nothing else.
qint64 rowsOnlyFileSize(db::Connection& c, const QString& path) {
    // Reusing the declaration gives the new table the same columns in the same order, which the
    // copy by select * relies on. Indexes created by separate statements are not taken along.
    const QByteArray create =
        c.scalar(QStringLiteral("select sql from sqlite_master where name='ss_saledetail'"))
            .toString()
            .toUtf8();
    const QByteArray copy =
        "attach database '" + c.path().toUtf8() +
        "' as src; insert into ss_saledetail select * from src.ss_saledetail; detach database src";
    sqlite3* raw = nullptr;
    sqlite3_open(path.toUtf8().constData(), &raw);
    sqlite3_exec(raw, create.constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(raw, copy.constData(), nullptr, nullptr, nullptr);
    // Rewrites the file compactly, so its size reflects the rows and not pages left free.
    sqlite3_exec(raw, "vacuum", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    return QFileInfo(path).size();
}

// --- the program folder shared by the benchmarks ---

struct Fixture {
    // Declared before the pool, so that it is destroyed after it and the files stay in place while
    // connections are open.
    QTemporaryDir dir;
    db::ConnectionManager pool;
    qint64 rowsOnlyBytes = 0;

    Fixture() {
        openBenchFolder(pool, dir.path(), PageSize);
        db::PooledConnection c = pool.open(DataPoolName);
        fillSales(*c);
        fillDetails(*c);
        // Must follow the fills: it reads the table through a second connection, which sees only
        // committed rows.
        rowsOnlyBytes = rowsOnlyFileSize(*c, dir.filePath(QStringLiteral("rows.db")));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

int middlePage() {
    // Rounds up for a partly filled last page: 1,000,000 rows make 33,334 pages, and the middle
    // one is 16,667, with offset 499,980.
    const int pages = SaleRows / PageSize + (SaleRows % PageSize ? 1 : 0);
    return pages / 2;
}

// --- the two sides ---

void rawPage(sqlite3* db, int page) {
    const QByteArray count =
        QStringLiteral("select count(1) as iCnt from %1 where 1=1").arg(QLatin1String(SaleFrom)).toUtf8();
    const QByteArray select =
        QStringLiteral("select %1 from %2 where 1=1 order by %3 limit ? offset ?")
            .arg(QLatin1String(SaleColumns), QLatin1String(SaleFrom), QLatin1String(SaleOrder))
            .toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, count.constData(), -1, &st, nullptr);
    sqlite3_step(st);
    // Reads the count, as a caller needing the total would, and keeps the compiler from dropping
    // it.
    benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, select.constData(), -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, PageSize);
    sqlite3_bind_int64(st, 2, qint64(page - 1) * PageSize);
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            // Each value is read in its stored type, so SQLite converts nothing; NULL and blobs
            // are passed over.
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                benchmark::DoNotOptimize(sqlite3_column_int64(st, i));
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(sqlite3_column_double(st, i));
                break;
            case SQLITE_TEXT:
                benchmark::DoNotOptimize(sqlite3_column_text(st, i));
                benchmark::DoNotOptimize(sqlite3_column_bytes(st, i));
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(st);
}

void BM_RawSqlite(benchmark::State& state) {
    const QByteArray file = AppPath(DataFileName()).toUtf8();
    fixture();
    sqlite3* db = nullptr;
    // The connection is opened outside the loop and not timed, whereas preparing the statements is
    // part of each iteration. NOMUTEX leaves out SQLite's locking, so only one thread at a time
    // may use it.
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const int page = state.range(0) == 0 ? 1 : middlePage();
    for (auto _ : state)
        rawPage(db, page);
    sqlite3_close(db);
}

void BM_LoadQuery(benchmark::State& state) {
    fixture();
    const int page = state.range(0) == 0 ? 1 : middlePage();
    db::MemTable target;
    LoadResult result;
    for (auto _ : state)
        result = LoadQuery(target, QueryMode::Paged, SaleFrom, SaleColumns, SaleOrder, page, {});
    // Neither page is the last one, so both must be full, and the record count must cover the
    // whole table.
    if (target.rowCount() != PageSize || result.records != SaleRows)
        state.SkipWithError("the page did not load");
}

// The arguments become part of the names, such as BM_LoadQuery/0 for page 1 and /1 for the middle
// page, by which main looks up the times.
BENCHMARK(BM_RawSqlite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- peak memory, in a child process ---

qint64 statusKb(const char* key) {
    // A line of this file looks like "VmRSS:   1234 kB"; the key is cut off and the first word
    // left is the number. The key needs its colon, and -1 means no file or no such line.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').front().toLongLong();
    }
    return -1;
}

// Loads every note row of the program folder's data file and prints the growth of the peak resident size.
int memoryChild(const QString& appDir) {
    db::ConnectionManager pool;
    openBenchPool(pool, appDir, PageSize);
    pool.open(DataPoolName).reset(); // one idle connection, opened before the measurement
    db::MemTable target;
    // On Linux, writing 5 here resets the peak resident size to the current one. Otherwise a
    // higher peak from opening the pool could hide the growth of the load.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const qint64 before = statusKb("VmRSS:");
    LoadQuery(target, QueryMode::AllRows, "ss_saledetail", "*", "saledetailid", 1, {});
    const qint64 peak = statusKb("VmHWM:");
    // The parent splits this output at the space into rows and bytes, so the child must print
    // nothing else to standard output. The kernel reports kilobytes, hence the factor 1024.
    std::printf("%d %lld\n", target.rowCount(), (peak - before) * 1024);
    return 0;
}

void printMemoryRatio() {
    Fixture& f = fixture();
    QProcess child;
    // Starts this same program again in its child mode, on the folder the fixture has filled; the
    // fixture must live until the child ends.
    child.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--memory-child"), f.dir.path()});
    child.waitForFinished(-1);
    const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
    // value() yields an empty array for a missing field, which becomes 0. A child that printed
    // nothing thus gives ratio 0 but also 0 rows, and the verdict is OVER.
    const qint64 rows = out.value(0).toLongLong();
    const double peak = double(out.value(1).toLongLong());
    const double ratio = peak / double(f.rowsOnlyBytes);
    std::printf("%-52s %6.2fx (target at most 2.0x) %s  [%lld rows, peak %.1f MB, file %.1f MB]\n",
                "MemTable load peak memory / SQLite file of the rows", ratio,
                ratio <= 2.0 && rows == DetailRows ? "ok" : "OVER", rows, peak / 1e6, f.rowsOnlyBytes / 1e6);
}

// Keeps each benchmark's time per iteration for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        // A later run of the same name replaces the earlier time. The times are in each
        // benchmark's own unit, so the two sides of a ratio must be registered with the same one.
        for (const Run& r : runs)
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

void printRatio(const RatioReporter& r, const char* what, const std::string& ours, const std::string& base,
                double limit) {
    // A benchmark left out by a command-line filter has no time, and its ratio is skipped.
    if (!r.times.count(ours) || !r.times.count(base))
        return;
    const double ratio = r.times.at(ours) / r.times.at(base);
    std::printf("%-52s %6.2fx (target at most %.1fx) %s\n", what, ratio, limit,
                ratio <= limit ? "ok" : "OVER");
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before the fixture is built, or the child would fill a data folder of its own
    // and raise its memory before measuring.
    if (argc == 3 && std::string(argv[1]) == "--memory-child")
        return memoryChild(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    // Builds the data up front, so that no benchmark includes the filling.
    fixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "LoadQuery page 1 / bare SQLite", "BM_LoadQuery/0", "BM_RawSqlite/0", 1.5);
    printRatio(reporter, "LoadQuery middle page / bare SQLite", "BM_LoadQuery/1", "BM_RawSqlite/1", 1.5);
    printMemoryRatio();
    benchmark::Shutdown();
    return 0;
}
