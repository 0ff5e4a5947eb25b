// The note editor's scan and history windows.
// 1. 1,000 barcodes scanned in a row into the scan window over a note (200,000 goods; each scan looked up,
//    put on the note as a priced row and computed), against the bare SQLite C API looking up the same
//    1,000 barcodes with the scan's statement.
// 2. The history window's list of one product's earlier prices over 1,000,000 note rows, loaded and shown,
//    against the bare SQLite select of the same rows.

#include "BareTable.h"
#include "BenchMain.h"
#include "BenchPool.h"
#include "InTurn.h"
#include "OneCpu.h"
#include "RatioReporter.h"
#include "bills/Clt_HistoryPrice1.h"
#include "bills/Clt_ScanBarcode1.h"
#include "core/AppGlobals.h"
#include "core/DataFileSchema.h"
#include "core/LoadQuery.h"
#include "core/MyAnonymousProcedure.h"
#include "core/NoteSettings.h"
#include "core/SystemSettings.h"
#include "note/NoteRowTable.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/MemTable.h"
#include "platform/ui/GridView.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace {

constexpr int Goods = 200000;
constexpr int Scans = 1000;
constexpr int Notes = 100000;
constexpr int RowsPerNote = 10;
constexpr int Products = 2000; // each on 500 of the note rows
const QString HistoryCode = QStringLiteral("CP000777");

QString goodsCode(int i) {
    return QStringLiteral("CP%1").arg(i, 6, 10, QLatin1Char('0'));
}
QString barcode(int i) {
    return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'));
}
// The scanned goods: spread over the table, each once, so the note ends with 1,000 rows.
int scannedGoods(int n) {
    return 1 + (n * 197) % Goods;
}

void fill(db::Connection& c) {
    db::Transaction t(c);
    db::Statement goods = c.prepare(QStringLiteral(
        "insert into "
        "aa_goods(goodsid,tablecode,barcode,name,namecode,goodsmodal,unit_name,price,weight,useflag) "
        "values(?,?,?,?,?,?,'个',?,0.5,0)"));
    for (int i = 1; i <= Goods; ++i) {
        goods.reset();
        goods.bindAll({i, goodsCode(i), barcode(i), QStringLiteral("产品%1").arg(i),
                       QStringLiteral("CP%1").arg(i), QStringLiteral("M%1").arg(i % 40), 1.0 + i % 300});
        goods.execute();
    }
    db::Statement note = c.prepare(QStringLiteral(
        "insert into ss_sale(saleid,billcode,billdate,billstate,companyid,kh_name,op_name,totalamt) "
        "values(?,?,?,?,?,?,'管理员',100)"));
    db::Statement row = c.prepare(QStringLiteral(
        "insert into "
        "ss_saledetail(saledetailid,saleid,goodsid,tablecode,name,goodsmodal,unit_name,qty,price,disc,"
        "newprice,amt) values(?,?,?,?,?,'M1','个',2,?,1,?,?)"));
    const QDate start(2020, 1, 1);
    for (int n = 1; n <= Notes; ++n) {
        note.reset();
        note.bindAll({n, QStringLiteral("SH%1").arg(n, 8, 10, QLatin1Char('0')),
                      start.addDays(n % 2000).toString(Qt::ISODate), n % 17 == 0 ? 2 : 0, 1 + n % 1000,
                      QStringLiteral("客户%1").arg(1 + n % 1000)});
        note.execute();
        for (int r = 0; r < RowsPerNote; ++r) {
            const int id = (n - 1) * RowsPerNote + r + 1;
            const int product = 1 + (id * 7) % Products;
            const double price = 1.0 + id % 50;
            row.reset();
            row.bindAll({id, n, product, goodsCode(product), QStringLiteral("产品%1").arg(product), price,
                         price, price * 2});
            row.execute();
        }
    }
    t.commit();
}

struct Fixture {
    QTemporaryDir dir;
    db::ConnectionManager pool;

    Fixture() {
        openBenchFolder(pool, dir.path(), 30);
        addBenchGridPool(pool);
        db::PooledConnection c = pool.open(DataPoolName);
        fill(*c);
        EnsureDerivedSchema(*c);
        c->exec(QStringLiteral("analyze"));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Runs the workers' UI steps until every worker has ended (a worker ending posts no event to wait for).
void waitForWorkers() {
    while (RunningWorkerCount() > 0) {
        QApplication::processEvents();
        QThread::yieldCurrentThread();
    }
    QApplication::processEvents();
}

// Reads every column of every row the statement gives.
int readAll(sqlite3_stmt* st) {
    const int columns = sqlite3_column_count(st);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < columns; ++i) {
            if (sqlite3_column_type(st, i) == SQLITE_TEXT) {
                benchmark::DoNotOptimize(sqlite3_column_text(st, i));
                benchmark::DoNotOptimize(sqlite3_column_bytes(st, i));
            } else {
                benchmark::DoNotOptimize(sqlite3_column_double(st, i));
            }
        }
    }
    return rows;
}

sqlite3* openRaw() {
    const QByteArray file = AppPath(DataFileName()).toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    return db;
}

void BM_RawBarcodeLookups(benchmark::State& state) {
    fixture();
    sqlite3* db = openRaw();
    QList<QByteArray> codes;
    for (int n = 0; n < Scans; ++n)
        codes.append(barcode(scannedGoods(n)).toUtf8());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "select * from aa_goods a where (a.tablecode=?1 or a.barcode=?1) and a.useflag=0 "
                       "order by goodsid asc",
                       -1, &st, nullptr);
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const QByteArray& code : codes) {
            sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_STATIC);
            found += readAll(st);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (found != Scans)
        state.SkipWithError("the barcodes were not all found");
}

// The note's rows table with its row computation, shown in a grid, as the editor has it.
struct Note {
    db::MemTable rows;
    ui::GridView grid;
    Note() {
        LoadQuery(rows, QueryMode::AllRows, "ss_saledetail a", "*", NoteRowOrder, 1,
                  SqlText::equals(QStringLiteral("saleid"), 0));
        rows.setBeforePost([settings = CurrentNoteSettings()](db::MemTable& t) {
            ComputeNoteRow(t, settings);
            return true;
        });
        ui::GridColumnConfig config;
        for (const char* field : {"tablecode", "name", "goodsmodal", "qty", "price", "amt"}) {
            ui::GridColumn c;
            c.field = QLatin1String(field);
            c.caption = c.field;
            config.columns.append(c);
        }
        grid.setColumnConfig(config);
        grid.setTable(&rows);
        grid.resize(900, 500);
        grid.show();
    }
    ~Note() { grid.setTable(nullptr); }
    // Empties the note.
    void clear() {
        rows.suspendViews();
        LoadQuery(rows, QueryMode::AllRows, "ss_saledetail a", "*", NoteRowOrder, 1,
                  SqlText::equals(QStringLiteral("saleid"), 0));
        rows.resumeViews();
    }
};

void BM_ScanWindow(benchmark::State& state) {
    fixture();
    Note note;
    TFrm_Clt_ScanBarcode1 scan;
    scan.CustomerId = 1;
    scan.BillGrid = &note.grid;
    scan.DetailTable = &note.rows;
    scan.show();
    QStringList codes;
    for (int n = 0; n < Scans; ++n)
        codes.append(barcode(scannedGoods(n)));
    for (auto _ : state) {
        state.PauseTiming();
        note.clear();
        state.ResumeTiming();
        for (const QString& code : codes) {
            scan.Edit1->setText(code);
            scan.ScanEntered();
        }
        // Done when the last step has put the scans on the note and the grid shows them.
        while (scan.PendingScans() > 0)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (note.rows.rowCount() != Scans)
        state.SkipWithError("the scans did not all arrive");
}

constexpr char HistoryStatement[] =
    "select a.*,b.billcode,b.billdate,b.billsource,b.billtype,b.billstate,b.op_name,b.companyid,b.kh_name,"
    "b.linkman,b.phone,b.adr,b.pactno,b.m_orderno,b.invoiceno,b.shph_name,b.jhfs_name,b.shch_name,"
    "b.zg_name,b.kj_name,b.skr_name,b.ywy_name,b.department_name,b.skfs_name,b.m_remark,b.totalqty,"
    "b.totalmarea,b.totalweight,b.totaltaxamt,b.totalamt,b.totalcostamt,b.totalprofit,b.m_t_fuserdef1,"
    "b.m_t_fuserdef2,b.m_t_fuserdef3,b.cnamt,b.printqty,b.zf_name,b.zfdate from ss_saledetail a left join "
    "ss_sale b on a.saleid=b.saleid where a.tablecode=?1 order by b.billdate desc,a.tablecode asc";

// The window's results, kept for the ratios (its jobs are not run again after the benchmark).
std::optional<InTurn> historyTurns;

// In turn: the bare select alone; the bare libraries showing the same rows as the window does (the select,
// the texts of the window's shown columns in a plain model, and a plain view of the window's grid size
// painting the first of them); and the window listing them again.
void BM_HistoryInTurn(benchmark::State& state) {
    fixture();
    TFrm_Clt_HistoryPrice1 history;
    history.CustomerId = 0; // all customers
    history.GoodsCode = HistoryCode;
    history.show();
    while (!history.Loaded())
        waitForWorkers();
    BareTable bare(*history.cxGDBTV_M);
    sqlite3* db = openRaw();
    const QByteArray code = HistoryCode.toUtf8();
    int selected = 0;
    const auto select = [&](const std::function<void(sqlite3_stmt*)>& read) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, HistoryStatement, -1, &st, nullptr);
        sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_STATIC);
        read(st);
        sqlite3_finalize(st);
        return true;
    };
    historyTurns.emplace(
        std::vector<std::string>{"select", "shown", "window"},
        std::vector<InTurn::Job>{
            InTurn::timed([&] { return select([&](sqlite3_stmt* st) { selected = readAll(st); }); }),
            InTurn::timed([&] {
                select([&](sqlite3_stmt* st) { bare.model.load(st); });
                QApplication::processEvents(); // the paint of the new rows
                return true;
            }),
            InTurn::timed([&] {
                const int loads = history.LoadCount();
                history.Refresh1Click();
                // Done when the rows are shown and the window is enabled again.
                while (history.LoadCount() == loads)
                    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
                QApplication::processEvents(); // the paint of the new rows
                return true;
            })});
    historyTurns->run(state, "the history was not listed");
    waitForWorkers();
    sqlite3_close(db);
    const int expected = Notes * RowsPerNote / Products;
    if (selected != expected || bare.model.rowCount() != expected || history.Rows().rowCount() != expected)
        state.SkipWithError("the product's rows were not all listed");
}

BENCHMARK(BM_RawBarcodeLookups)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ScanWindow)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_HistoryInTurn)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseManualTime();

// Also keeps the CPU time of each run: the windows' work is shared with their worker threads, and on a
// busy machine the hand-overs between the threads add waiting that the bare library never has.
class CpuRatioReporter : public RatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            cpu[run.benchmark_name()] = run.GetAdjustedCPUTime();
        RatioReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpu;
};

void printCpuRatio(const CpuRatioReporter& r, const char* what, const char* ours, const char* base) {
    if (r.cpu.count(ours) && r.cpu.count(base))
        std::printf("%-50s %6.2fx\n", what, r.cpu.at(ours) / r.cpu.at(base));
}

} // namespace

int main(int argc, char** argv) {
    runOnOneCpu();
    return runWindowBenchmarks<CpuRatioReporter>(
        argc, argv, [] { fixture(); },
        [](const CpuRatioReporter& reporter) {
            printRatio(reporter, "1,000 scans put on a note / bare barcode look-ups",
                       "BM_ScanWindow/process_time", "BM_RawBarcodeLookups/process_time", 2.0);
            if (historyTurns) {
                historyTurns->printRatio("history prices listed / bare SQLite select", 1.5, 2, 0);
                historyTurns->printRatio("history prices listed / bare SQLite+Qt", 1.5, 2, 1);
            }
            printCpuRatio(reporter, "the same in CPU time of all threads", "BM_ScanWindow/process_time",
                          "BM_RawBarcodeLookups/process_time");
        });
}
