// Computing delivery-note rows against storing them: 100,000 rows with every formula set, in each amount
// mode, computed alone and on the rows table as the editor's post does, against inserting the same
// rows with the bare SQLite C API in one transaction.

#include "core/AmountDigits.h"
#include "core/AppGlobals.h"
#include "core/NoteSettings.h"
#include "core/SystemSettings.h"
#include "note/NoteRowComputation.h"
#include "note/NoteRowTable.h"
#include "platform/db/MemTable.h"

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

NoteSettings useFormulas(int mode) {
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
    return CurrentNoteSettings();
}

// --- the columns of a row: entered, then computed ---

struct Column {
    QString name;
    bool text;
};

const std::vector<Column>& columns() {
    static const std::vector<Column> list = [] {
        std::vector<Column> c;
        for (const NoteRowInputColumn& input : NoteRowInputColumns) {
            c.push_back({QString::fromLatin1(input.name), false});
        }
        for (int i = 1; i <= 15; ++i) {
            c.push_back({QStringLiteral("fuserdef") + QString::number(i), false});
        }
        c.push_back({QStringLiteral("goodsmodal"), true});
        for (const NoteRowNumberColumn& computed : NoteRowAmountColumns) {
            c.push_back({QString::fromLatin1(computed.name), false});
        }
        for (QLatin1StringView digit : AmountDigitColumns) {
            c.push_back({digit.toString(), true});
        }
        for (const NoteRowNumberColumn& computed : NoteRowCostColumns) {
            c.push_back({QString::fromLatin1(computed.name), false});
        }
        c.push_back({QString::fromLatin1(NoteRowPricedQuantityColumn), false});
        c.push_back({QString::fromLatin1(NoteRowAmountPlacesColumn), false});
        return c;
    }();
    return list;
}

// The values of a computed row, column by column.
QVariantList rowValues(const NoteRowInput& in, const NoteRowResult& out) {
    QVariantList values;
    for (const NoteRowInputColumn& input : NoteRowInputColumns) {
        values.append(in.*input.member);
    }
    for (double v : in.fuserdef) {
        values.append(v);
    }
    values.append(in.goodsmodal);
    for (const NoteRowNumberColumn& computed : NoteRowAmountColumns) {
        values.append(out.*computed.member);
    }
    for (const QString& digit : out.digits) {
        values.append(digit);
    }
    for (const NoteRowNumberColumn& computed : NoteRowCostColumns) {
        values.append(out.*computed.member);
    }
    values.append(out.pricedqty ? QVariant(*out.pricedqty) : QVariant());
    values.append(out.amtplaces);
    return values;
}

// --- computing ---

void BM_ComputeRows(benchmark::State& state) {
    const NoteSettings settings = useFormulas(int(state.range(0)));
    const auto& rows = inputs();
    for (auto _ : state) {
        for (const NoteRowInput& row : rows) {
            benchmark::DoNotOptimize(ComputeNoteRow(row, settings));
        }
    }
}
BENCHMARK(BM_ComputeRows)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

// The rows table filled with the entered columns, as the editor holds it.
db::MemTable& rowsTable() {
    static db::MemTable table;
    if (!table.isActive()) {
        QList<db::FieldDef> fields;
        for (const Column& c : columns()) {
            fields.append({c.name, c.text ? db::FieldType::Text : db::FieldType::Number});
        }
        table.open(fields);
        const int entered = int(NoteRowInputColumns.size()) + 15 + 1;
        for (const NoteRowInput& input : inputs()) {
            table.append();
            const QVariantList values = rowValues(input, {});
            for (int f = 0; f < entered; ++f) {
                table.setValue(f, values[f]);
            }
            table.post();
        }
        // One pass of computed values, so that no run pays for the first storage of the computed columns.
        const NoteSettings settings = useFormulas(0);
        for (int r = 0; r < table.rowCount(); ++r) {
            table.moveTo(r);
            table.edit();
            ComputeNoteRow(table, settings);
            table.post();
        }
        table.mergeChangeLog();
    }
    return table;
}

// Each row of the rows table computed in edit state, as its post does.
void BM_ComputeTableRows(benchmark::State& state) {
    db::MemTable& table = rowsTable();
    const NoteSettings settings = useFormulas(int(state.range(0)));
    for (auto _ : state) {
        for (int r = 0; r < table.rowCount(); ++r) {
            table.moveTo(r);
            table.edit();
            ComputeNoteRow(table, settings);
            table.cancel();
        }
    }
}
BENCHMARK(BM_ComputeTableRows)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same moves into and out of edit state without the computation, to take from the time above.
void BM_EditTableRows(benchmark::State& state) {
    db::MemTable& table = rowsTable();
    for (auto _ : state) {
        for (int r = 0; r < table.rowCount(); ++r) {
            table.moveTo(r);
            table.edit();
            table.cancel();
        }
    }
}
BENCHMARK(BM_EditTableRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- the same rows stored with the bare SQLite C API ---

struct StoredValue {
    bool text;
    double number;
    QByteArray utf8;
};

const std::vector<std::vector<StoredValue>>& storedRows() {
    static const std::vector<std::vector<StoredValue>> rows = [] {
        const NoteSettings settings = useFormulas(3);
        std::vector<std::vector<StoredValue>> r;
        r.reserve(RowCount);
        for (const NoteRowInput& input : inputs()) {
            std::vector<StoredValue> row;
            const QVariantList values = rowValues(input, ComputeNoteRow(input, settings));
            for (std::size_t c = 0; c < columns().size(); ++c) {
                row.push_back({columns()[c].text, values[qsizetype(c)].toDouble(),
                               values[qsizetype(c)].toString().toUtf8()});
            }
            r.push_back(std::move(row));
        }
        return r;
    }();
    return rows;
}

void insertAll(sqlite3* db, const std::string& insert) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, insert.c_str(), -1, &statement, nullptr);
    for (const std::vector<StoredValue>& row : storedRows()) {
        int index = 1;
        for (const StoredValue& v : row) {
            if (v.text) {
                sqlite3_bind_text(statement, index++, v.utf8.constData(), int(v.utf8.size()),
                                  SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_double(statement, index++, v.number);
            }
        }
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
    std::string names;
    std::string placeholders;
    for (const Column& c : columns()) {
        names += (names.empty() ? "" : ",") + c.name.toStdString() + (c.text ? " TEXT" : " REAL");
        placeholders += placeholders.empty() ? "?" : ",?";
    }
    const std::string create = "CREATE TABLE ss_saledetail (saledetailid INTEGER PRIMARY KEY," + names + ")";
    std::string plainNames;
    for (const Column& c : columns()) {
        plainNames += (plainNames.empty() ? "" : ",") + c.name.toStdString();
    }
    const std::string insert = "INSERT INTO ss_saledetail (" + plainNames + ") VALUES (" + placeholders + ")";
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

// Time per iteration of a benchmark, less that of another; 0 when either is missing.
double timeOf(const RatioReporter& reporter, const std::string& name, const std::string& less = {}) {
    if (!reporter.times.count(name) || (!less.empty() && !reporter.times.count(less))) {
        return 0;
    }
    return reporter.times.at(name) - (less.empty() ? 0 : reporter.times.at(less));
}

// The ratios against storing; with a limit each says whether it keeps to it.
void printRatios(const RatioReporter& reporter, const char* what, const std::string& benchmark,
                 const std::string& less, double limit) {
    const double base = timeOf(reporter, "BM_SqliteInsertRows/iterations:3");
    for (int mode = 0; mode <= 3; ++mode) {
        const double ours = timeOf(reporter, benchmark + "/" + std::to_string(mode) + "/iterations:3", less);
        if (ours <= 0 || base <= 0) {
            continue;
        }
        const double ratio = ours / base;
        std::printf("%s / storing 100,000 rows, amount mode %d: %5.2fx", what, mode, ratio);
        if (limit > 0) {
            std::printf(" (target at most %.2fx) %s", limit, ratio <= limit ? "ok" : "OVER");
        }
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter, "computing", "BM_ComputeRows", {}, 0.25);
    // The same with the memory table's reads and writes of the row's 49 fields, as the editor's post does.
    printRatios(reporter, "computing on the rows table", "BM_ComputeTableRows",
                "BM_EditTableRows/iterations:3", 0.5);
    benchmark::Shutdown();
    return 0;
}
