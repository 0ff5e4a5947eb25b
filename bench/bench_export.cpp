// Exporting a list: our XLSX writer against libxlsxwriter writing the same cells directly, and our XLS
// writer against our XLSX writer, on 100,000 rows of 12 columns.

#include "platform/office/XlsWriter.h"
#include "platform/office/XlsxWriter.h"
#include "support/CellTable.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include <xlsxwriter.h>

namespace {

using office::Cell;

constexpr int Rows = 100000;
constexpr int Columns = 12;

// Six text columns (codes, Chinese names) and six number columns with their formats.
const kvxtest::CellTable& table() {
    static const kvxtest::CellTable data = [] {
        kvxtest::CellTable t;
        const QStringList names = {QStringLiteral("上海某某有限公司"), QStringLiteral("北京贸易公司"),
                                   QStringLiteral("广州五金店"), QStringLiteral("深圳电子厂")};
        for (int c = 0; c < Columns; ++c)
            t.columns.append(
                {QStringLiteral("列%1").arg(c), 90, c < 6 ? QString() : QStringLiteral("#,##0.00")});
        t.rows.reserve(Rows);
        for (int r = 0; r < Rows; ++r) {
            QList<Cell> row;
            for (int c = 0; c < 6; ++c)
                row.append(
                    Cell::fromText(c % 2 ? names[(r + c) % names.size()]
                                         : QStringLiteral("SH-%1-%2").arg(r, 6, 10, QChar(u'0')).arg(c)));
            for (int c = 6; c < Columns; ++c)
                row.append(Cell::fromNumber(r * 1.25 + c, {}));
            t.rows.append(row);
        }
        return t;
    }();
    return data;
}

// The same cells as libxlsxwriter takes them.
struct RawCells {
    std::vector<std::string> captions;
    std::vector<std::string> texts; // row-major, text columns only
    std::vector<double> numbers;    // row-major, number columns only
};

const RawCells& rawCells() {
    static const RawCells raw = [] {
        RawCells r;
        const auto& t = table();
        for (int c = 0; c < Columns; ++c)
            r.captions.push_back(t.caption(c).toStdString());
        for (int row = 0; row < Rows; ++row)
            for (int c = 0; c < Columns; ++c) {
                const Cell& cell = t.rows[row][c];
                if (cell.kind == office::CellKind::Text)
                    r.texts.push_back(cell.text.toStdString());
                else
                    r.numbers.push_back(cell.number);
            }
        return r;
    }();
    return raw;
}

void writeRaw(const std::string& path) {
    const RawCells& raw = rawCells();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    lxw_format* number = workbook_add_format(book);
    format_set_num_format(number, "#,##0.00");
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    for (int c = 0; c < Columns; ++c) {
        worksheet_set_column_pixels(sheet, c, c, 90, nullptr);
        worksheet_write_string(sheet, 0, c, raw.captions[c].c_str(), nullptr);
    }
    size_t text = 0;
    size_t value = 0;
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < 6; ++c)
            worksheet_write_string(sheet, r + 1, c, raw.texts[text++].c_str(), nullptr);
        for (int c = 6; c < Columns; ++c)
            worksheet_write_number(sheet, r + 1, c, raw.numbers[value++], number);
    }
    workbook_close(book);
}

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

void BM_RawLibxlsxwriter(benchmark::State& state) {
    rawCells();
    const std::string path = folder().filePath(QStringLiteral("raw.xlsx")).toStdString();
    for (auto _ : state)
        writeRaw(path);
}
BENCHMARK(BM_RawLibxlsxwriter)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_XlsxWriter(benchmark::State& state) {
    table();
    const QString path = folder().filePath(QStringLiteral("ours.xlsx"));
    for (auto _ : state)
        if (!office::writeXlsx(table(), path).isEmpty())
            state.SkipWithError("writing the XLSX file failed");
}
BENCHMARK(BM_XlsxWriter)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_XlsWriter(benchmark::State& state) {
    table();
    const QString path = folder().filePath(QStringLiteral("ours.xls"));
    for (auto _ : state)
        if (!office::writeXls(table(), path).isEmpty())
            state.SkipWithError("writing the XLS file failed");
}
BENCHMARK(BM_XlsWriter)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps each benchmark's time per iteration for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

void printRatio(const RatioReporter& r, const char* what, const char* ours, const char* base, double limit) {
    if (!r.times.count(ours) || !r.times.count(base))
        return;
    const double ratio = r.times.at(ours) / r.times.at(base);
    std::printf("%-40s %6.2fx (target at most %.1fx) %s\n", what, ratio, limit,
                ratio <= limit ? "ok" : "OVER");
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "XLSX writer / libxlsxwriter directly", "BM_XlsxWriter/iterations:3",
               "BM_RawLibxlsxwriter/iterations:3", 1.3);
    printRatio(reporter, "XLS writer / XLSX writer", "BM_XlsWriter/iterations:3",
               "BM_XlsxWriter/iterations:3", 1.0);
    benchmark::Shutdown();
    return 0;
}
