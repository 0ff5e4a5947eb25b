// The customer list over 200,000 customers with categories: opening page 1, going to the last page and a
// name search, each until the page is shown in the list with its counts, against the bare SQLite C API
// running the count and the page statements of the same page on the same file, the two timed in turn on one
// processor.

#include "BenchMain.h"
#include "BenchPool.h"
#include "OneCpu.h"
#include "RatioReporter.h"
#include "WindowTurns.h"
#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "masterdata/AA_CompanyList.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <sqlite3.h>

namespace {

constexpr int Customers = 200000;
constexpr int Categories = 40;
// PageStatement repeats this length as the literal limit 30, while rawPage computes its offsets
// from the constant, so the two must change together.
constexpr int PageSize = 30;
// Generated names end in a number and the search is a contains match, so this text finds the
// numbers 7 and 70 to 79 behind that trade and kind.
const QString SearchText = QStringLiteral("五金商行7");
const QStringList Surnames = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴"};
const QStringList Trades = {"五金", "建材", "电器", "布艺", "食品", "文具", "塑料", "钢材", "木业", "灯饰"};
const QStringList Kinds = {"商行", "有限公司", "经营部", "门市", "批发部"};

void fill(db::Connection& c) {
    // One transaction spans all the inserts, which spares SQLite a commit for each row.
    db::Transaction t(c);
    db::Statement types = c.prepare(QStringLiteral(
        "insert into aa_companytype(companytypeid,parentid,name,tablecode,levelcode) values(?,?,?,?,?)"));
    for (int i = 1; i <= Categories; ++i) {
        const bool top = i <= 10;
        // The first ten categories get a two-digit code and parent -1; the others put their
        // parent's code in front of their own number. For i = 11 the parent is 11 % 10 + 1 = 2 and
        // the code is 0211.
        const QString code = top ? QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))
                                 : QStringLiteral("%1%2")
                                       .arg(i % 10 + 1, 2, 10, QLatin1Char('0'))
                                       .arg(i, 2, 10, QLatin1Char('0'));
        types.reset();
        types.bindAll({i, top ? -1 : i % 10 + 1, QStringLiteral("类别%1").arg(i), code, code});
        types.execute();
    }
    db::Statement st = c.prepare(QStringLiteral(
        "insert into "
        "aa_company(companyid,tablecode,name,namecode,linkman,phone,adr,companytypeid,disc,useprice,"
        "useflag) values(?,?,?,?,?,?,?,?,1,0,?)"));
    for (int i = 1; i <= Customers; ++i) {
        const QString person = Surnames[i % Surnames.size()] + QStringLiteral("经理");
        // The parts advance at different rates, so the names vary in their combinations. For i = 7
        // the indexes are 7, 2 and 0, and the name is 黄经理电器商行7.
        const QString name = person + Trades[(i / 3) % Trades.size()] + Kinds[(i / 11) % Kinds.size()] +
                             QString::number(i % 97);
        st.reset();
        // The category i % 41 runs from 0 to 40, and no category 0 is inserted, so the left join
        // also meets customers without a match. Every fiftieth customer gets useflag 1, leaving
        // 196,000 that pass useflag=0.
        st.bindAll({i, QStringLiteral("KH%1").arg(i, 6, 10, QLatin1Char('0')), name, QStringLiteral("JL"),
                    person, QStringLiteral("13%1").arg(i, 9, 10, QLatin1Char('0')),
                    QStringLiteral("某市某区某路%1号").arg(i % 500), i % (Categories + 1),
                    i % 50 == 0 ? 1 : 0});
        st.execute();
    }
    t.commit();
}

struct Fixture {
    // Members are destroyed in reverse order, so the pool is gone before the directory is removed.
    QTemporaryDir dir;
    db::ConnectionManager pool;

    Fixture() {
        openBenchFolder(pool, dir.path(), PageSize);
        addBenchGridPool(pool);
        db::PooledConnection c = pool.open(DataPoolName);
        fill(*c);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The statements of a page of the list: the count and the page of the join under the condition.
constexpr char CountStatement[] = "select count(1) as iCnt from (aa_company a left join aa_companytype b on "
                                  "a.companytypeid=b.companytypeid) "
                                  "where %1";
// The condition is filled in before the offset, so it must contain no place marker of its own, or
// the offset would land there. Search patterns with their percent signs are bound to ? instead.
constexpr char PageStatement[] =
    "select a.*,b.name as by_companytype from (aa_company a left join aa_companytype b on "
    "a.companytypeid=b.companytypeid) where %1 order by companyid asc limit 30 offset %2";

// Fetches every value so that the bare side also pays for decoding the rows. Numbers are read as
// double, and so is NULL, which SQLite returns as 0.0.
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

void rawPage(sqlite3* db, const QString& condition, const QStringList& texts, bool lastPage) {
    const QByteArray countSql = QString::fromLatin1(CountStatement).arg(condition).toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, countSql.constData(), -1, &st, nullptr);
    // SQLITE_STATIC makes SQLite keep the pointers without copying, so these byte arrays must
    // outlive both statements. The condition stands in both, hence the same texts are bound twice.
    QList<QByteArray> bound;
    for (const QString& t : texts)
        bound << t.toUtf8();
    for (int i = 0; i < bound.size(); ++i)
        sqlite3_bind_text(st, i + 1, bound[i].constData(), int(bound[i].size()), SQLITE_STATIC);
    // A count without grouping yields exactly one row, so a single step is enough.
    sqlite3_step(st);
    const qint64 records = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    // Rounds up, so a partly filled page counts: 196,000 records make 6,534 pages, and the last
    // one starts at offset 195,990 with 10 rows. With no records the last offset would be -30,
    // which SQLite treats as 0.
    const qint64 pages = (records + PageSize - 1) / PageSize;
    const qint64 offset = lastPage ? (pages - 1) * PageSize : 0;
    const QByteArray pageSql = QString::fromLatin1(PageStatement).arg(condition).arg(offset).toUtf8();
    sqlite3_prepare_v2(db, pageSql.constData(), -1, &st, nullptr);
    for (int i = 0; i < bound.size(); ++i)
        sqlite3_bind_text(st, i + 1, bound[i].constData(), int(bound[i].size()), SQLITE_STATIC);
    readRows(st);
    sqlite3_finalize(st);
}

// The list as the main window shows it, its columns and first page loaded.
struct ListWindow {
    TFrm_AA_CompanyList list;
    ListWindow() {
        list.resize(1200, 700);
        list.show();
        settle();
    }
};

// Outlives the benchmark functions because main prints the ratios from it afterwards, under the
// names given to inTurn.
WindowTurns turns;

// In turn: the bare statements of a page, and the list showing the same page (`show` clicks); `shown` checks
// the list's page at the end.
void inTurn(benchmark::State& state, const std::string& name, const std::function<void(sqlite3*)>& bare,
            const std::function<void(TFrm_AA_CompanyList&)>& show,
            const std::function<bool(const TFrm_AA_CompanyList&)>& shown) {
    fixture();
    // The window is created once, ahead of the turns, so the timed callback holds only the clicks.
    ListWindow w;
    turns.run(
        state, name,
        [&](sqlite3* db) {
            bare(db);
            return true;
        },
        [&] { show(w.list); });
    // Runs once after all turns, so it judges the state the last one left.
    if (!shown(w.list))
        state.SkipWithError("the list did not show the page");
}

const QString NamePattern = QLatin1Char('%') + SearchText + QLatin1Char('%');

void BM_FirstPageInTurn(benchmark::State& state) {
    inTurn(
        state, "first", [](sqlite3* db) { rawPage(db, QStringLiteral("a.useflag=0"), {}, false); },
        [](TFrm_AA_CompanyList& list) { list.Pager->go(PageAction::First); },
        [](const TFrm_AA_CompanyList& list) {
            return list.FDM_Master1.rowCount() == PageSize && list.Pager->State.recordCount > 0;
        });
}

void BM_LastPageInTurn(benchmark::State& state) {
    inTurn(
        state, "last", [](sqlite3* db) { rawPage(db, QStringLiteral("a.useflag=0"), {}, true); },
        [](TFrm_AA_CompanyList& list) { list.Pager->go(PageAction::Last); },
        [](const TFrm_AA_CompanyList& list) {
            // The last page may hold fewer than PageSize rows, so this asks only that it is not
            // empty.
            return list.Pager->State.page == list.Pager->State.pageCount && !list.FDM_Master1.isEmpty();
        });
}

void BM_NameSearchInTurn(benchmark::State& state) {
    inTurn(
        state, "name",
        [](sqlite3* db) {
            rawPage(db, QStringLiteral("(a.name like ? or a.namecode like ?) and a.useflag=0"),
                    {NamePattern, NamePattern}, false);
        },
        [](TFrm_AA_CompanyList& list) {
            // Only the first turn has to choose the field and enter the text; later turns find it
            // in place and just click.
            if (list.Edit1->text() != SearchText) {
                list.ComboBox1->setCurrentIndex(2);
                list.Edit1->setText(SearchText);
            }
            list.SpeedButton3Click();
        },
        [](const TFrm_AA_CompanyList& list) { return list.FDM_Master1.rowCount() == PageSize; });
}

// Manual time is needed because both sides run inside the same benchmark, and the library's own
// clock would add them together.
BENCHMARK(BM_FirstPageInTurn)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseManualTime();
BENCHMARK(BM_LastPageInTurn)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseManualTime();
BENCHMARK(BM_NameSearchInTurn)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    runOnOneCpu();
    return runWindowBenchmarks(
        argc, argv, [] { fixture(); },
        [](const RatioReporter&) {
            // The first string of each pair must equal the name its benchmark passes to inTurn.
            const std::pair<const char*, const char*> ratios[] = {
                {"first", "customer list, first page shown / bare SQLite"},
                {"last", "customer list, last page shown / bare SQLite"},
                {"name", "customer list, name search shown / bare SQLite"},
            };
            for (const auto& [name, what] : ratios)
                turns.printRatio(name, what, 1.5);
        });
}
