// The customer list over 200,000 customers with categories: opening page 1, going to the last page and a
// name search, each until the page is shown in the list with its counts, against the bare SQLite C API
// running the count and the page statements of the same page on the same file.

#include "BenchMain.h"
#include "BenchPool.h"
#include "RatioReporter.h"
#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "masterdata/AA_CompanyList.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int Customers = 200000;
constexpr int Categories = 40;
constexpr int PageSize = 30;
const QString SearchText = QStringLiteral("五金商行7");
const QStringList Surnames = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴"};
const QStringList Trades = {"五金", "建材", "电器", "布艺", "食品", "文具", "塑料", "钢材", "木业", "灯饰"};
const QStringList Kinds = {"商行", "有限公司", "经营部", "门市", "批发部"};

void fill(db::Connection& c) {
    db::Transaction t(c);
    db::Statement types = c.prepare(QStringLiteral(
        "insert into aa_companytype(companytypeid,parentid,name,tablecode,levelcode) values(?,?,?,?,?)"));
    for (int i = 1; i <= Categories; ++i) {
        const bool top = i <= 10;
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
        const QString name = person + Trades[(i / 3) % Trades.size()] + Kinds[(i / 11) % Kinds.size()] +
                             QString::number(i % 97);
        st.reset();
        st.bindAll({i, QStringLiteral("KH%1").arg(i, 6, 10, QLatin1Char('0')), name, QStringLiteral("JL"),
                    person, QStringLiteral("13%1").arg(i, 9, 10, QLatin1Char('0')),
                    QStringLiteral("某市某区某路%1号").arg(i % 500), i % (Categories + 1),
                    i % 50 == 0 ? 1 : 0});
        st.execute();
    }
    t.commit();
}

struct Fixture {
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
constexpr char PageStatement[] =
    "select a.*,b.name as by_companytype from (aa_company a left join aa_companytype b on "
    "a.companytypeid=b.companytypeid) where %1 order by companyid asc limit 30 offset %2";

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
    QList<QByteArray> bound;
    for (const QString& t : texts)
        bound << t.toUtf8();
    for (int i = 0; i < bound.size(); ++i)
        sqlite3_bind_text(st, i + 1, bound[i].constData(), int(bound[i].size()), SQLITE_STATIC);
    sqlite3_step(st);
    const qint64 records = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    const qint64 pages = (records + PageSize - 1) / PageSize;
    const qint64 offset = lastPage ? (pages - 1) * PageSize : 0;
    const QByteArray pageSql = QString::fromLatin1(PageStatement).arg(condition).arg(offset).toUtf8();
    sqlite3_prepare_v2(db, pageSql.constData(), -1, &st, nullptr);
    for (int i = 0; i < bound.size(); ++i)
        sqlite3_bind_text(st, i + 1, bound[i].constData(), int(bound[i].size()), SQLITE_STATIC);
    readRows(st);
    sqlite3_finalize(st);
}

template <class Body> void raw(benchmark::State& state, Body body) {
    fixture();
    const QByteArray file = AppPath(DataFileName()).toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    for (auto _ : state)
        body(db);
    sqlite3_close(db);
}

void BM_RawFirstPage(benchmark::State& state) {
    raw(state, [](sqlite3* db) { rawPage(db, QStringLiteral("a.useflag=0"), {}, false); });
}
void BM_RawLastPage(benchmark::State& state) {
    raw(state, [](sqlite3* db) { rawPage(db, QStringLiteral("a.useflag=0"), {}, true); });
}
void BM_RawNameSearch(benchmark::State& state) {
    const QString pattern = QLatin1Char('%') + SearchText + QLatin1Char('%');
    raw(state, [&](sqlite3* db) {
        rawPage(db, QStringLiteral("(a.name like ? or a.namecode like ?) and a.useflag=0"),
                {pattern, pattern}, false);
    });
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

void BM_ListFirstPage(benchmark::State& state) {
    fixture();
    ListWindow w;
    for (auto _ : state) {
        w.list.Pager->go(PageAction::First);
        settle();
    }
    if (w.list.FDM_Master1.rowCount() != PageSize || w.list.Pager->State.recordCount == 0)
        state.SkipWithError("the first page did not load");
}

void BM_ListLastPage(benchmark::State& state) {
    fixture();
    ListWindow w;
    for (auto _ : state) {
        w.list.Pager->go(PageAction::Last);
        settle();
    }
    if (w.list.Pager->State.page != w.list.Pager->State.pageCount || w.list.FDM_Master1.isEmpty())
        state.SkipWithError("the last page did not load");
}

void BM_ListNameSearch(benchmark::State& state) {
    fixture();
    ListWindow w;
    w.list.ComboBox1->setCurrentIndex(2);
    w.list.Edit1->setText(SearchText);
    for (auto _ : state) {
        w.list.SpeedButton3Click();
        settle();
    }
    if (w.list.FDM_Master1.rowCount() != PageSize)
        state.SkipWithError("the search did not fill a page");
}

BENCHMARK(BM_RawFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLastPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListLastPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawNameSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListNameSearch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runWindowBenchmarks(
        argc, argv, [] { fixture(); },
        [](const RatioReporter& reporter) {
            printRatio(reporter, "customer list, first page shown / bare SQLite", "BM_ListFirstPage",
                       "BM_RawFirstPage", 1.5);
            printRatio(reporter, "customer list, last page shown / bare SQLite", "BM_ListLastPage",
                       "BM_RawLastPage", 1.5);
            printRatio(reporter, "customer list, name search shown / bare SQLite", "BM_ListNameSearch",
                       "BM_RawNameSearch", 1.5);
        });
}
