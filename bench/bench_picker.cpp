// The customer picker over 200,000 customers.
// 1. A search by initials ("zsw": the typed text matched in names, initials, codes, contacts, phones and
//    addresses) until its first page is shown in the picker's list, against the bare SQLite C API running
//    the page's statement on the same file, the two timed in turn on one processor.
// 2. Opening the picker (its first page, no search) against loading the whole customer table: the first
//    page never loads the table.

#include "BenchMain.h"
#include "BenchPool.h"
#include "InTurn.h"
#include "OneCpu.h"
#include "RatioReporter.h"
#include "core/AppGlobals.h"
#include "core/DataAccess.h"
#include "core/MyAnonymousProcedure.h"
#include "core/Pinyin.h"
#include "platform/db/ConnectionManager.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PopupEdit.h"
#include "shell/AA_TwoQuery.h"
#include "shell/Clt_DM2.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>
#include <sqlite3.h>

namespace {

constexpr int Customers = 200000;
constexpr int PageSize = 30;
const QString SearchText = QStringLiteral("zsw");
const QStringList Surnames = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴",
                              "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗"};
const QStringList Given = {"三", "四", "明", "华", "伟", "强", "军",
                           "平", "芳", "丽", "勇", "杰", "涛", "斌"};
const QStringList Trades = {"五金", "建材", "电器", "布艺", "食品", "文具", "塑料", "钢材", "木业", "灯饰"};
const QStringList Kinds = {"商行", "有限公司", "经营部", "门市", "批发部"};

void fillCustomers(db::Connection& c) {
    db::Transaction t(c);
    db::Statement st =
        c.prepare(QStringLiteral("insert into aa_company(companyid,tablecode,name,namecode,linkman,phone,adr,"
                                 "disc,useprice,useflag) values(?,?,?,?,?,?,?,1,0,?)"));
    for (int i = 1; i <= Customers; ++i) {
        const QString person = Surnames[i % Surnames.size()] + Given[(i / 7) % Given.size()];
        const QString name = person + Trades[(i / 3) % Trades.size()] + Kinds[(i / 11) % Kinds.size()] +
                             QString::number(i % 97);
        st.reset();
        st.bindAll({i, QStringLiteral("KH%1").arg(i, 6, 10, QLatin1Char('0')), name, PinyinInitials(name),
                    person, QStringLiteral("13%1").arg(i, 9, 10, QLatin1Char('0')),
                    QStringLiteral("某市某区某路%1号").arg(i % 500), i % 50 == 0 ? 1 : 0});
        st.execute();
    }
    t.commit();
}

struct Fixture {
    QTemporaryDir dir;
    db::ConnectionManager pool;

    Fixture() {
        openBenchFolder(pool, dir.path(), PageSize);
        db::PooledConnection c = pool.open(DataPoolName);
        fillCustomers(*c);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// A header box with the customer picker in its panel, as the note editor hosts it.
struct Host {
    QWidget window;
    QWidget* panel = new QWidget(&window);
    TFrm_AA_TwoQuery* picker = new TFrm_AA_TwoQuery(panel);
    ui::PopupEdit* box = new ui::PopupEdit(&window);

    Host() {
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(picker);
        panel->resize(600, 260);
        box->setPopupPanel(panel);
        QObject::connect(box, &ui::PopupEdit::initPopup, [this] {
            picker->InitPicker(0, nullptr, nullptr, {}, panel, box, nullptr, nullptr, nullptr, nullptr,
                               QStringLiteral("aa_company"), QStringLiteral("companyid"), QStringLiteral("*"),
                               {});
        });
        window.show();
    }
    // Waits for the newest load and lets the list show it.
    void shown() {
        while (picker->IsLoading())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The row fit and the paint that the new rows ask for.
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

// The statement of the picker's search: each searched column like '%text%', the page in key order.
constexpr char PageStatement[] =
    "select * from aa_company a where ((a.name like ?1 or a.namecode like ?1 or a.tablecode like ?1 or "
    "a.linkman like ?1 or a.phone like ?1 or a.adr like ?1)) and a.useflag=0 order by companyid asc limit 30";

void rawPage(sqlite3* db) {
    static const QByteArray pattern = ("%" + SearchText + "%").toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, PageStatement, -1, &st, nullptr);
    sqlite3_bind_text(st, 1, pattern.constData(), int(pattern.size()), SQLITE_STATIC);
    const int columns = sqlite3_column_count(st);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < columns; ++i) {
            if (sqlite3_column_type(st, i) == SQLITE_TEXT) {
                benchmark::DoNotOptimize(sqlite3_column_text(st, i));
                benchmark::DoNotOptimize(sqlite3_column_bytes(st, i));
            } else {
                benchmark::DoNotOptimize(sqlite3_column_int64(st, i));
            }
        }
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(rows);
}

// The picker's results, kept for the ratio (its jobs are not run again after the benchmark).
std::optional<InTurn> searchTurns;

// In turn: the bare statement, and the picker searching until its first page is shown.
void BM_SearchInTurn(benchmark::State& state) {
    fixture();
    const QByteArray file = AppPath(DataFileName()).toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    Host host;
    host.box->dropDown();
    host.shown();
    host.picker->Edit1->setText(SearchText);
    host.shown();
    searchTurns.emplace(InTurn::timed([&] {
                            rawPage(db);
                            return true;
                        }),
                        InTurn::timed([&] {
                            host.picker->SpBtSearchClick();
                            host.shown();
                            return true;
                        }));
    searchTurns->run(state, "the search failed");
    sqlite3_close(db);
    if (host.picker->FDM_Pop.rowCount() != PageSize)
        state.SkipWithError("the search did not fill a page");
}

void BM_PickerOpen(benchmark::State& state) {
    fixture();
    Host host;
    for (auto _ : state) {
        host.box->dropDown();
        host.shown();
        host.box->closeUp();
    }
    if (host.picker->FDM_Pop.rowCount() != PageSize)
        state.SkipWithError("the first page did not load");
}

void BM_LoadWholeTable(benchmark::State& state) {
    fixture();
    db::MemTable all;
    for (auto _ : state)
        LoadQuery(all, QueryMode::AllRows, "aa_company a", "*", "companyid asc", 1, SqlText("a.useflag=0"));
    if (all.rowCount() < Customers / 2)
        state.SkipWithError("the table did not load");
}

BENCHMARK(BM_SearchInTurn)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseManualTime();
BENCHMARK(BM_LoadWholeTable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PickerOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    runOnOneCpu();
    return runWindowBenchmarks(
        argc, argv, [] { fixture(); },
        [](const RatioReporter& reporter) {
            if (searchTurns)
                searchTurns->printRatio("picker search by initials, first page shown / bare SQLite", 1.5);
            printRatio(reporter, "picker opened, first page shown / whole table loaded", "BM_PickerOpen",
                       "BM_LoadWholeTable/iterations:3", 0.1);
        });
}
