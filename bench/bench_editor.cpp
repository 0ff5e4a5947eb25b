// The delivery-note editor on a stored note of 500 rows.
// 1. Opening the note (header and rows loaded, the grid built, the totals and the capital text shown)
//    against the bare SQLite C API selecting the note's header and rows from the same file.
// 2. Posting one row edit (the row computed, the totals and the capital text following) against one bare
//    SQLite row update.

#include "BenchMain.h"
#include "BenchPool.h"
#include "bills/SS_SaleInfo1.h"
#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/SystemSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int Rows = 500;
constexpr int SaleId = 1;

// Runs the event loop as the program does, sleeping until the workers hand their steps back, until the
// loads have ended and the totals are shown.
void waitReady(TFrm_SS_SaleInfo1* frame) {
    while (frame->IsBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    WaitForWorkers();
    QCoreApplication::processEvents();
}

struct Bench {
    QTemporaryDir dir;
    db::ConnectionManager pool;
    QWidget host;
    TFrm_SS_SaleInfo1* frame = nullptr;

    Bench() {
        openBenchFolder(pool, dir.path(), 30);
        addBenchGridPool(pool);
        CurrentOperatorName = QStringLiteral("管理员");
        CurrentRoleText = QStringLiteral("管理员权限");
        db::MemTable sysSet;
        db::MemTable regUser;
        LoadSystemSettings(sysSet, regUser);
        db::PooledConnection c = pool.open(DataPoolName);
        db::Transaction t(*c);
        c->execute(
            QStringLiteral("insert into ss_sale(saleid,billcode,billdate,billtype,billstate,op_name,kh_name,"
                           "totalqty,totalamt) values(?,'SH-1','2025-03-01',0,0,'管理员','张三五金',?,?)"),
            {SaleId, Rows, Rows * 12.5});
        db::Statement row = c->prepare(QStringLiteral(
            "insert into "
            "ss_saledetail(saledetailid,saleid,goodsid,tablecode,name,goodsmodal,unit_name,qty,price,"
            "disc,taxrate,newprice,amt,d_remark) values(?,?,?,?,?,'M6','个',1,12.5,1,0,12.5,12.5,'')"));
        for (int i = 1; i <= Rows; ++i) {
            row.reset();
            row.bindAll({i, SaleId, i, QStringLiteral("CP%1").arg(i, 4, 10, QLatin1Char('0')),
                         QStringLiteral("产品%1").arg(i)});
            row.execute();
        }
        t.commit();
    }

    // A new frame with the stored note loaded and shown.
    void openNote() {
        delete frame;
        frame = new TFrm_SS_SaleInfo1(&host);
        frame->PrepareStoredBill(SaleId);
        waitReady(frame);
    }
};

// Kept to the end of the run: the program's widgets go before the application does.
Bench& bench() {
    static Bench* b = new Bench;
    return *b;
}

void BM_EditorOpensNote(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        b.openNote();
        benchmark::DoNotOptimize(b.frame->LB_Totals->text());
    }
    if (b.frame->FDM_Detail1.rowCount() != Rows)
        state.SkipWithError("the rows did not load");
}

void BM_EditorReopensNote(benchmark::State& state) {
    Bench& b = bench();
    if (!b.frame)
        b.openNote();
    for (auto _ : state) {
        b.frame->PrepareBill();
        waitReady(b.frame);
    }
}

void BM_BareSelectsNote(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(AppPath(DataFileName()).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        for (const char* sql :
             {"select a.*,b.name as by_companyname,b.disc as by_disc,b.useprice as by_useprice "
              "from ss_sale a left join aa_company b on a.companyid=b.companyid where saleid=1",
              "select * from ss_saledetail a where saleid=1 order by " KVX_NOTE_ROW_ORDER}) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
}

void BM_EditorPostsRowEdit(benchmark::State& state) {
    Bench& b = bench();
    if (!b.frame)
        b.openNote();
    db::MemTable& rows = b.frame->FDM_Detail1;
    int i = 0;
    for (auto _ : state) {
        rows.moveTo(i % Rows);
        rows.edit();
        rows.setValue(QStringLiteral("qty"), 1 + i % 7);
        rows.post();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(b.frame->LB_Totals->text());
        ++i;
    }
}

void BM_BareUpdatesRow(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(AppPath(DataFileName()).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "update ss_saledetail set qty=? where saledetailid=?", -1, &st, nullptr);
    int i = 0;
    for (auto _ : state) {
        sqlite3_bind_int(st, 1, 1 + i % 7);
        sqlite3_bind_int(st, 2, 1 + i % Rows);
        sqlite3_step(st);
        sqlite3_reset(st);
        ++i;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

BENCHMARK(BM_EditorOpensNote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorReopensNote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSelectsNote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorPostsRowEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareUpdatesRow)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const RatioReporter& r) {
        printRatio(r, "opening a 500-row note", "BM_EditorOpensNote", "BM_BareSelectsNote", 3.0);
        printRatio(r, "posting one row edit", "BM_EditorPostsRowEdit", "BM_BareUpdatesRow", 1.0);
    });
}
