// The goods list over 200,000 goods with categories and 400,000 customer prices: page 1, the last page, a
// name search and the search over every column, each until the page is shown with its counts, against the
// bare SQLite C API running the count and the page statements of the same page on the same file; the
// customer prices of a focused goods shown against their bare select shown in a plain Qt table, each pair
// timed in turn on one processor; and 500 ticked goods put onto a note by the batch selection under the
// customer-price policy against the bare look-ups of their 500 prices.

#include "BareTable.h"
#include "BenchMain.h"
#include "BenchPool.h"
#include "OneCpu.h"
#include "RatioReporter.h"
#include "WindowTurns.h"
#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "goods/AA_GoodsList.h"
#include "goods/Clt_GoodsSel1.h"
#include "bills/SS_SaleInfo1.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PopupEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <sqlite3.h>

namespace {

// Ids run from 1 without gaps in each table, so FocusedGoods must stay within 1 to Goods and
// Customer within 1 to Customers.
constexpr int Goods = 200000;
constexpr int Customers = 1000;
constexpr int Categories = 40;
// Used by both sides: the fixture passes it on when it opens the folder, and rawPage uses it as
// its limit. The two must agree, or the pages compared would differ in size.
constexpr int PageSize = 30;
constexpr int Selected = 500;
constexpr qint64 FocusedGoods = 123457;
constexpr qint64 Customer = 7;
// Matches names of the first material and first kind whose number begins with 7, such as goods 70,
// "不锈钢螺丝70". Some hundreds of goods match, which fullFirstPage needs, as it wants at least one
// full page.
const QString NameText = QStringLiteral("不锈钢螺丝7");
// Found in goodsmodal, for example "M8*32" of goods 32. The asterisk is an ordinary character to
// LIKE, whose wildcards are % and _.
const QString AnyText = QStringLiteral("M8*3");
const QStringList Materials = {"不锈钢", "碳钢", "黄铜", "尼龙", "铝合金"};
const QStringList Kinds = {"螺丝", "螺母", "垫片", "铆钉", "膨胀管", "合页", "拉手"};

// Fills the tables by formulas on the row number, so each run gets the same data. One transaction
// spans all the inserts; without it SQLite would commit every row by itself.
void fill(db::Connection& c) {
    db::Transaction t(c);
    db::Statement types = c.prepare(QStringLiteral(
        "insert into aa_goodstype(goodstypeid,parentid,name,tablecode,levelcode) values(?,?,?,?,?)"));
    for (int i = 1; i <= Categories; ++i) {
        const bool top = i <= 10;
        // A lower category's code is its parent's code followed by its own number. Number 25 is
        // not among the first ten, so its parent is 25 % 10 + 1 = 6 and its code is "0625",
        // beginning with the "06" of category 6.
        const QString code = top ? QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))
                                 : QStringLiteral("%1%2")
                                       .arg(i % 10 + 1, 2, 10, QLatin1Char('0'))
                                       .arg(i, 2, 10, QLatin1Char('0'));
        // SQLite refuses new values on a statement that has been stepped and not reset, so the
        // reset comes before the binding in each of these loops.
        types.reset();
        types.bindAll({i, top ? -1 : i % 10 + 1, QStringLiteral("类别%1").arg(i), code, code});
        types.execute();
    }
    db::Statement customers =
        c.prepare(QStringLiteral("insert into aa_company(companyid,tablecode,name,disc,useprice,useflag) "
                                 "values(?,?,?,1,7,0)"));
    for (int i = 1; i <= Customers; ++i) {
        customers.reset();
        customers.bindAll(
            {i, QStringLiteral("KH%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(i)});
        customers.execute();
    }
    db::Statement goods = c.prepare(QStringLiteral(
        "insert into aa_goods(goodsid,tablecode,name,namecode,goodsmodal,providerno,goodstypeid,texture_name,"
        "unit_name,brand_name,price,price2,barcode,remark,useflag) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    db::Statement prices = c.prepare(
        QStringLiteral("insert into aa_goodsprice(goodspriceid,goodsid,companyid,price) values(?,?,?,?)"));
    for (int i = 1; i <= Goods; ++i) {
        const QString material = Materials[i % Materials.size()];
        // Dividing by 5 before choosing the kind keeps one kind for five goods in a row, one of
        // each material, so all 35 pairs occur. Goods 35 gets material 0, kind 7 % 7 = 0 and
        // number 35: "不锈钢螺丝35".
        const QString name = material + Kinds[(i / 5) % Kinds.size()] + QString::number(i % 97);
        goods.reset();
        // The category id runs from 0 to 40, and 0 belongs to no category, so some goods have
        // none. Every 50th goods gets useflag 1, which leaves 196,000 of the 200,000 for the
        // conditions with useflag=0.
        goods.bindAll({i, QStringLiteral("CP%1").arg(i, 6, 10, QLatin1Char('0')), name, QStringLiteral("LS"),
                       QStringLiteral("M%1*%2").arg(i % 12).arg(i % 50), QStringLiteral("YC%1").arg(i % 3000),
                       i % (Categories + 1), material, QStringLiteral("个"),
                       QStringLiteral("品牌%1").arg(i % 20), 1.5 + i % 100, 2 + i % 100,
                       QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')),
                       QStringLiteral("备注%1").arg(i % 7), i % 50 == 0 ? 1 : 0});
        goods.execute();
        for (int k = 0; k < 2; ++k) {
            prices.reset();
            // Price ids stay unique because each goods takes the pair i * 2 and i * 2 + 1. The two
            // customers lie 13 apart, modulo 1000, so they always differ: goods 1 has prices for
            // customers 8 and 21.
            prices.bindAll({i * 2 + k, i, (i * 7 + k * 13) % Customers + 1, 1.0 + (i + k) % 90});
            prices.execute();
        }
    }
    t.commit();
}

// The pool is declared after the folder and so is destroyed before it, while the files its
// connections use still exist.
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

// Built on the first call and shared afterwards. Benchmarks call it before their timed loop, so a
// filtered run still finds its data and the filling is not timed.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// The left join keeps goods whose category id is 0; an inner join would drop them from both the
// count and the page.
constexpr char JoinFrom[] = "(aa_goods a left join aa_goodstype b on a.goodstypeid=b.goodstypeid)";
// The numbered parameter ?1 lets one bound text serve all twelve columns. The brackets are needed
// because "and" binds tighter than "or": without them useflag=0 would limit the remark match
// alone.
const QString AnyColumns = QStringLiteral(
    "(a.tablecode like ?1 or a.name like ?1 or a.namecode like ?1 or a.goodsmodal like ?1 or a.providerno "
    "like "
    "?1 or a.texture_name like ?1 or a.parea_name like ?1 or a.unit_name like ?1 or a.brand_name like ?1 or "
    "a.color_name like ?1 or a.barcode like ?1 or a.remark like ?1) and a.useflag=0");

// Fetches every value, since stepping alone would leave out the cost of reading the columns.
// Numbers and nulls go through the double call, a null reading as 0. The caller still has to
// finalize the statement.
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

// SQLite numbers parameters from 1, so the first text becomes ?1. SQLITE_STATIC means the bytes
// are not copied: the list must stay alive and unchanged until the statement is finalized, as it
// does in rawPage.
void bindTexts(sqlite3_stmt* st, const QList<QByteArray>& bound) {
    for (int i = 0; i < bound.size(); ++i)
        sqlite3_bind_text(st, i + 1, bound[i].constData(), int(bound[i].size()), SQLITE_STATIC);
}

// Runs the count, then the page, with the same condition and texts. The count is needed first
// because the last page's offset is worked out from it.
void rawPage(sqlite3* db, const QString& condition, const QStringList& texts, bool lastPage) {
    QList<QByteArray> bound;
    for (const QString& t : texts)
        bound << t.toUtf8();
    const QByteArray countSql =
        (QStringLiteral("select count(1) as iCnt from ") + QLatin1String(JoinFrom) + " where " + condition)
            .toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, countSql.constData(), -1, &st, nullptr);
    bindTexts(st, bound);
    sqlite3_step(st);
    const qint64 records = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    // Rounds up, so a partly filled page counts. With 196,000 records this gives 6,534 pages, and
    // the last begins at offset 6533 * 30 = 195,990 and holds 10 rows. With no records the last
    // page's offset would be -30, which SQLite treats as 0.
    const qint64 pages = (records + PageSize - 1) / PageSize;
    const qint64 offset = lastPage ? (pages - 1) * PageSize : 0;
    const QByteArray pageSql =
        (QStringLiteral("select a.*,b.name as by_goodstype from ") + QLatin1String(JoinFrom) + " where " +
         condition + QStringLiteral(" order by goodsid asc limit %1 offset %2").arg(PageSize).arg(offset))
            .toUtf8();
    sqlite3_prepare_v2(db, pageSql.constData(), -1, &st, nullptr);
    bindTexts(st, bound);
    readRows(st);
    sqlite3_finalize(st);
}

// The fixture comes first because the connection opens the file it fills. Opening and closing stay
// outside the timed loop, while whatever the body prepares is timed with it.
template <class Body> void raw(benchmark::State& state, Body body) {
    fixture();
    sqlite3* db = openBareData();
    for (auto _ : state)
        body(db);
    sqlite3_close(db);
}

// Makes the LIKE pattern for text found anywhere in a value: "M8*3" becomes "%M8*3%". A % or _
// within the text would itself act as a wildcard.
QString contains(const QString& text) {
    return QLatin1Char('%') + text + QLatin1Char('%');
}

// The list as the main window shows it, its columns and first page loaded.
struct ListWindow {
    TFrm_AA_GoodsList list;
    ListWindow() {
        list.resize(1200, 700);
        list.show();
        settle();
    }
};

// Lives outside the benchmarks because main prints the ratios from it after they have run, looking
// each pair up by the name given to run.
WindowTurns turns;

// A page of the list against the bare count and page statements of the same page.
void pageInTurn(benchmark::State& state, const std::string& name, const QString& condition,
                const QStringList& texts, bool lastPage, const std::function<void(TFrm_AA_GoodsList&)>& show,
                const std::function<bool(const TFrm_AA_GoodsList&)>& shown) {
    fixture();
    ListWindow w;
    turns.run(
        state, name,
        [&](sqlite3* db) {
            rawPage(db, condition, texts, lastPage);
            return true;
        },
        [&] { show(w.list); });
    // Checked once after the turns, so it adds nothing to the times; it judges the page left by
    // the last of them.
    if (!shown(w.list))
        state.SkipWithError("the list did not show the page");
}

// Asks for both the rows and the record count, so it suits only searches that match at least
// PageSize goods.
bool fullFirstPage(const TFrm_AA_GoodsList& list) {
    return list.FDM_Master1.rowCount() == PageSize && list.Pager->State.recordCount > 0;
}

void BM_FirstPageInTurn(benchmark::State& state) {
    pageInTurn(
        state, "first", QStringLiteral("a.useflag=0"), {}, false,
        [](TFrm_AA_GoodsList& list) { list.Pager->go(PageAction::First); }, fullFirstPage);
}

void BM_LastPageInTurn(benchmark::State& state) {
    pageInTurn(
        state, "last", QStringLiteral("a.useflag=0"), {}, true,
        [](TFrm_AA_GoodsList& list) { list.Pager->go(PageAction::Last); },
        [](const TFrm_AA_GoodsList& list) {
            // Only asks for some rows, not a full page, as the last page is usually shorter: here
            // 10 rows.
            return list.Pager->State.page == list.Pager->State.pageCount && !list.FDM_Master1.isEmpty();
        });
}

// A search from its item and text, typed once.
std::function<void(TFrm_AA_GoodsList&)> search(int item, const QString& text) {
    // The item and text are captured by value because the returned function is called after search
    // has ended.
    return [item, text](TFrm_AA_GoodsList& list) {
        // Later turns find the text already there and repeat only the click, so setting the fields
        // is not done again.
        if (list.Edit1->text() != text) {
            list.ComboBox1->setCurrentIndex(item);
            list.Edit1->setText(text);
        }
        list.SpeedButton3Click();
    };
}

void BM_NameSearchInTurn(benchmark::State& state) {
    // The item number and the bare condition must describe the same search, or the two sides would
    // count and read different goods.
    pageInTurn(state, "name", QStringLiteral("(a.name like ?1 or a.namecode like ?1) and a.useflag=0"),
               {contains(NameText)}, false, search(2, NameText), fullFirstPage);
}

void BM_AnySearchInTurn(benchmark::State& state) {
    pageInTurn(state, "any", AnyColumns, {contains(AnyText)}, false, search(0, AnyText), fullFirstPage);
}

constexpr char PricesStatement[] =
    "select a.*,b.name as by_companyname from (aa_goodsprice a left join aa_company b on "
    "a.companyid=b.companyid) where a.goodsid=? order by b.tablecode asc";

// The customer prices of the focused goods shown in the price grid, against the bare libraries showing the
// same prices: the select, the texts of the price grid's shown columns in a plain model, and a plain view of
// the price grid's size painting them.
void BM_PricesInTurn(benchmark::State& state) {
    fixture();
    ListWindow w;
    // Made after the window has settled, because it is modelled on the price grid's shown columns
    // and size.
    BareTable bare(*w.list.cxGDBTV_D1);
    turns.run(
        state, "prices",
        [&](sqlite3* db) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, PricesStatement, -1, &st, nullptr);
            sqlite3_bind_int64(st, 1, FocusedGoods);
            bare.model.load(st);
            sqlite3_finalize(st);
            QApplication::processEvents(); // the paint of the new rows
            // Two rows, as fill gives each goods exactly two prices.
            return bare.model.rowCount() == 2;
        },
        [&] {
            // The goods is set by its id and its prices loaded directly, without moving the list's
            // focus to a row.
            w.list.FocusedGoodsId = FocusedGoods;
            w.list.LoadFocusedPrices();
        });
    if (w.list.FDM_Detail1.rowCount() != 2)
        state.SkipWithError("the prices were not shown");
}

// The bare look-ups of the customer prices of the goods on the selection's page.
void BM_RawSelectionPrices(benchmark::State& state) {
    raw(state, [](sqlite3* db) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            db,
            "select price from aa_goodsprice where goodsid=? and companyid=? order by goodspriceid "
            "asc limit 1",
            -1, &st, nullptr);
        // Counts listed goods rather than ids. Reaching 500 takes the ids up to 510, because the
        // ten multiples of 50 on the way are skipped.
        for (qint64 id = 1, found = 0; found < Selected; ++id) {
            if (id % 50 == 0)
                continue; // stopped goods are not listed
            ++found;
            sqlite3_reset(st);
            sqlite3_bind_int64(st, 1, id);
            sqlite3_bind_int64(st, 2, Customer);
            if (sqlite3_step(st) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_double(st, 0));
        }
        sqlite3_finalize(st);
    });
}

void BM_SelectionIntoNote(benchmark::State& state) {
    fixture();
    // Set before the selection window is made, so that its list loads 500 goods as one page and
    // selectAll can cover them all. It is put back at the end for the benchmarks that follow.
    ListPageSize = Selected;
    TFrm_SS_SaleInfo1 editor(nullptr);
    editor.resize(1100, 650);
    editor.PrepareBill();
    editor.show();
    settle();
    while (editor.IsBusy())
        settle();
    // The customer and the price level are set directly instead of by picking a customer; 7 is the
    // useprice that fill stores for every customer.
    editor.Box_Company->setTag(Customer);
    editor.Pricing.priceLevel = 7;
    // Declared after the editor whose note it is given, so it is destroyed first.
    TFrm_Clt_GoodsSel1 window(editor.Note());
    window.List->CheckBox1->setChecked(true);
    window.show();
    settle();
    db::MemTable& rows = editor.FDM_Detail1;
    for (auto _ : state) {
        state.PauseTiming();
        // Empties the note and selects the goods again with the clock stopped, so each timed click
        // adds 500 rows to an empty note.
        while (rows.first())
            rows.remove();
        window.List->cxGDBTV_M->selectAll();
        state.ResumeTiming();
        window.ToolButton1Click();
    }
    // An exact count shows both that the whole page was taken over and that no rows of an earlier
    // iteration remained.
    if (rows.rowCount() != Selected)
        state.SkipWithError("the goods did not reach the note");
    ListPageSize = PageSize;
}

// With manual time the library uses the durations the benchmark reports itself. An iteration's own
// clock would mix the bare side and the window in one figure.
BENCHMARK(BM_FirstPageInTurn)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseManualTime();
BENCHMARK(BM_LastPageInTurn)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseManualTime();
BENCHMARK(BM_NameSearchInTurn)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseManualTime();
BENCHMARK(BM_AnySearchInTurn)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseManualTime();
BENCHMARK(BM_PricesInTurn)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseManualTime();
BENCHMARK(BM_RawSelectionPrices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionIntoNote)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    runOnOneCpu();
    return runWindowBenchmarks(
        argc, argv, [] { fixture(); },
        [](const RatioReporter& reporter) {
            // The first of each pair must equal a name passed to turns.run by the benchmarks
            // above; the second is the text printed.
            const std::pair<const char*, const char*> ratios[] = {
                {"first", "goods list, first page shown / bare SQLite"},
                {"last", "goods list, last page shown / bare SQLite"},
                {"name", "goods list, name search shown / bare SQLite"},
                {"any", "goods list, search in all columns shown / bare SQLite"},
                {"prices", "goods list, prices of the focused goods / bare SQLite+Qt"},
            };
            for (const auto& [name, what] : ratios)
                turns.printRatio(name, what, 1.5);
            // These two were timed separately by the library's clock, so their ratio comes from
            // the reporter, which finds them by their function names.
            printRatio(reporter, "500 goods selected into a note / bare price look-ups",
                       "BM_SelectionIntoNote", "BM_RawSelectionPrices", 3.0);
        });
}
