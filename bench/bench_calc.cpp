// Computing delivery-note rows against storing them: 100,000 rows with every formula set, in each amount
// mode, against inserting the same rows with the bare SQLite C API in one transaction.

#include "bills/NoteRowComputation.h"
#include "core/AmountDigits.h"
#include "core/AppGlobals.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int RowCount = 100000;

const std::vector<NoteRowInput>& inputs() {
    static const std::vector<NoteRowInput> rows = [] {
        std::vector<NoteRowInput> r(RowCount);
        for (int i = 0; i < RowCount; ++i) {
            NoteRowInput& row = r[size_t(i)];
            // Values as typed into a note: decimals of a few places.
            row.qty = 1 + i % 50;
            row.price = (50 + (i % 997) * 37) / 100.0;
            row.disc = 0.95;
            row.taxrate = 0.13;
            row.costprice = (30 + (i % 997) * 22) / 100.0;
            row.d_weight = 2.5;
            row.width = 600 + i % 400;
            row.height = 500;
            row.fuserdef[0] = i % 12;
            row.fuserdef[1] = 1.5;
            row.fuserdef[2] = 2;
            row.goodsmodal = QStringLiteral("1000*600");
        }
        return r;
    }();
    return rows;
}

void useFormulas(int mode) {
    calcflag = mode;
    modalcalc = QStringLiteral("规格尺寸/1000/1000");
    definecalc0 = QStringLiteral("数量*(宽*高/1000/1000)*单价");
    definecalc1 = QStringLiteral("数量*参数1");
    definecalc2 = QStringLiteral("数量*参数1*参数2");
    definecalc3 = QStringLiteral("(参数1+参数2+参数3)");
    weightcalc = QStringLiteral("数量*单重");
    mareacalc1 = QStringLiteral("宽*高/1000/1000");
    mareacalc2 = QStringLiteral("数量*(宽*高/1000/1000)");
    for (int* places : {&point_qty, &point_weight, &point_marea, &point_price, &point_amt}) {
        *places = 2;
    }
    amtunit = QStringLiteral("¥");
}

void BM_ComputeRows(benchmark::State& state) {
    useFormulas(int(state.range(0)));
    const auto& rows = inputs();
    for (auto _ : state) {
        for (const NoteRowInput& row : rows) {
            benchmark::DoNotOptimize(ComputeNoteRow(row));
        }
    }
}
BENCHMARK(BM_ComputeRows)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- the same rows stored with the bare SQLite C API ---

struct StoredRow {
    const NoteRowInput* input;
    NoteRowResult result;
};

const std::vector<StoredRow>& storedRows() {
    static const std::vector<StoredRow> rows = [] {
        useFormulas(3);
        std::vector<StoredRow> r;
        r.reserve(RowCount);
        for (const NoteRowInput& input : inputs()) {
            r.push_back({&input, ComputeNoteRow(input)});
        }
        return r;
    }();
    return rows;
}

const char* const InputColumns[] = {"price",  "qty",  "d_weight", "width",
                                    "height", "disc", "taxrate",  "costprice"};

std::string columnList() {
    std::string list;
    auto add = [&list](const std::string& name) { list += (list.empty() ? "" : ",") + name; };
    for (const char* c : InputColumns) {
        add(c);
    }
    for (int i = 1; i <= 15; ++i) {
        add("fuserdef" + std::to_string(i));
    }
    add("goodsmodal");
    for (const NoteRowNumberColumn& c : NoteRowAmountColumns) {
        add(c.name);
    }
    for (QLatin1StringView c : AmountDigitColumns) {
        add(std::string(c.data(), size_t(c.size())));
    }
    for (const NoteRowNumberColumn& c : NoteRowCostColumns) {
        add(c.name);
    }
    return list;
}

int columnCount() {
    return int(std::size(InputColumns)) + 15 + 1 +
           int(NoteRowAmountColumns.size() + AmountDigitColumns.size() + NoteRowCostColumns.size());
}

void bindText(sqlite3_stmt* statement, int& index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, index++, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void bindRow(sqlite3_stmt* statement, const StoredRow& row) {
    int index = 1;
    const NoteRowInput& in = *row.input;
    for (double v : {in.price, in.qty, in.d_weight, in.width, in.height, in.disc, in.taxrate, in.costprice}) {
        sqlite3_bind_double(statement, index++, v);
    }
    for (double v : in.fuserdef) {
        sqlite3_bind_double(statement, index++, v);
    }
    bindText(statement, index, in.goodsmodal);
    for (const NoteRowNumberColumn& c : NoteRowAmountColumns) {
        sqlite3_bind_double(statement, index++, row.result.*c.member);
    }
    for (const QString& digit : row.result.digits) {
        bindText(statement, index, digit);
    }
    for (const NoteRowNumberColumn& c : NoteRowCostColumns) {
        sqlite3_bind_double(statement, index++, row.result.*c.member);
    }
}

void insertAll(sqlite3* db, const std::string& insert) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, insert.c_str(), -1, &statement, nullptr);
    for (const StoredRow& row : storedRows()) {
        bindRow(statement, row);
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_SqliteInsertRows(benchmark::State& state) {
    storedRows();
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    sqlite3_open(dir.filePath(QStringLiteral("rows.db")).toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    const std::string columns = columnList();
    std::string placeholders;
    for (int i = 0; i < columnCount(); ++i) {
        placeholders += i ? ",?" : "?";
    }
    const std::string create =
        "CREATE TABLE ss_saledetail (saledetailid INTEGER PRIMARY KEY," + columns + ")";
    const std::string insert = "INSERT INTO ss_saledetail (" + columns + ") VALUES (" + placeholders + ")";
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(db, "DROP TABLE IF EXISTS ss_saledetail", nullptr, nullptr, nullptr);
        sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
        state.ResumeTiming();
        insertAll(db, insert);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteInsertRows)->Unit(benchmark::kMillisecond)->Iterations(3);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string base = "BM_SqliteInsertRows/iterations:3";
    for (int mode = 0; mode <= 3; ++mode) {
        const std::string ours = "BM_ComputeRows/" + std::to_string(mode) + "/iterations:3";
        if (reporter.times.count(ours) && reporter.times.count(base)) {
            const double ratio = reporter.times.at(ours) / reporter.times.at(base);
            std::printf("computing / storing 100,000 rows, amount mode %d: %5.2fx (target at most 1.0x) %s\n",
                        mode, ratio, ratio <= 1.0 ? "ok" : "OVER");
        }
    }
    benchmark::Shutdown();
    return 0;
}
