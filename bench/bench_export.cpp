// Exporting a list: our XLSX writer against libxlsxwriter writing the same cells directly, and our XLS
// writer against our XLSX writer, on 100,000 rows of 12 columns, the three timed in turn. A file the program
// writes must not be lost or left cut off, so the bare side does what any program on these libraries must
// for that: it writes beside the target, reads every part back with libzip (libxlsxwriter does not tell
// when a write of its own part files failed), syncs and renames. Opening a grid on 1,000,000 rows: building
// and showing the view against the load of its rows (LoadQuery, all rows) in the same run.

#include "appfolder/AppFolder.h"
#include "core/AppGlobals.h"
#include "core/LoadQuery.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/MemTable.h"
#include "platform/office/XlsWriter.h"
#include "platform/office/XlsxWriter.h"
#include "platform/ui/GridView.h"
#include "shell/Clt_DM2.h"
#include "shell/GridRoutines.h"
#include "support/CellTable.h"

#include "BenchMain.h"
#include "InTurn.h"
#include "RatioReporter.h"
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>
#include <xlsxwriter.h>
#include <zip.h>

#include <fcntl.h>
#include <unistd.h>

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

// libxlsxwriter writing the same cells directly: each text is made UTF-8 as the library takes it, as any
// Qt program giving it the list's texts must.
void writeRaw(const std::string& path) {
    const auto& t = table();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    lxw_format* number = workbook_add_format(book);
    format_set_num_format(number, "#,##0.00");
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    for (int c = 0; c < Columns; ++c) {
        worksheet_set_column_pixels(sheet, c, c, 90, nullptr);
        worksheet_write_string(sheet, 0, c, t.caption(c).toUtf8().constData(), nullptr);
    }
    for (int r = 0; r < Rows; ++r) {
        const QList<Cell>& row = t.rows[r];
        for (int c = 0; c < 6; ++c)
            worksheet_write_string(sheet, r + 1, c, row[c].text.toUtf8().constData(), nullptr);
        for (int c = 6; c < Columns; ++c)
            worksheet_write_number(sheet, r + 1, c, row[c].number, number);
    }
    workbook_close(book);
}

// Every part of the workbook read through, as far as libzip tells; true when each ends with a tag.
bool readBackRaw(const std::string& path) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive)
        return false;
    bool whole = true;
    std::vector<char> chunk(1 << 16);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && whole; ++i) {
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file) {
            whole = false;
            break;
        }
        char last = 0;
        for (zip_int64_t n; (n = zip_fread(file, chunk.data(), chunk.size())) > 0;)
            last = chunk[size_t(n - 1)];
        whole = zip_fclose(file) == 0 && (last == '>' || last == '\n');
    }
    zip_discard(archive);
    return whole;
}

// The bare workbook written beside the target, read back, synced and put in the target's place.
bool writeRawWhole(const std::string& path) {
    const std::string part = path + ".part";
    writeRaw(part);
    if (!readBackRaw(part))
        return false;
    const int fd = ::open(part.c_str(), O_RDONLY);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return synced && std::rename(part.c_str(), path.c_str()) == 0;
}

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// The writers' results, kept for the ratios (the jobs are not run again after the benchmark).
std::optional<InTurn> writers;

// In turn: libxlsxwriter writing the cells directly, our XLSX writer and our XLS writer.
void BM_WritersInTurn(benchmark::State& state) {
    table();
    const std::string raw = folder().filePath(QStringLiteral("raw.xlsx")).toStdString();
    const QString xlsx = folder().filePath(QStringLiteral("ours.xlsx"));
    const QString xls = folder().filePath(QStringLiteral("ours.xls"));
    writers.emplace(
        std::vector<std::string>{"libxlsxwriter", "xlsx", "xls"},
        std::vector<InTurn::Job>{InTurn::timed([&] { return writeRawWhole(raw); }),
                                 InTurn::timed([&] { return office::writeXlsx(table(), xlsx).isEmpty(); }),
                                 InTurn::timed([&] { return office::writeXls(table(), xls).isEmpty(); })});
    writers->run(state, "writing the file failed");
}
BENCHMARK(BM_WritersInTurn)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

constexpr int GridRows = 1000000;

// A program folder whose business file holds GridRows operation-log rows, reached through the pool.
class LogFolder {
public:
    LogFolder() {
        appfolder::layoutAppFolder(QStringLiteral(KVX_SOURCE_DIR), m_dir.path());
        AppRoot = m_dir.path();
        DataPoolName = QStringLiteral("{BENCH}_Pool_Clt_DBName_") + VersionText();
        m_pool.addDefinition(
            {DataPoolName, QStringLiteral("MSAcc"), PoolDefinitionParams(AppPath(DataFileName()))});
        m_pool.setActive(true);
        ConnectionPool = &m_pool;
        fill();
    }

private:
    void fill() {
        db::Connection c(AppPath(DataFileName()));
        c.begin();
        db::Statement insert =
            c.prepare(QStringLiteral("insert into xt_log (logid, op_name, opdate, opcontent, billcode, "
                                     "billid, logflag) values (?,?,?,?,?,?,0)"));
        for (int i = 1; i <= GridRows; ++i) {
            insert.bindAll({i, QStringLiteral("管理员"), QStringLiteral("2024-03-01 10:00:00"),
                            QStringLiteral("【打印】单据【标准样式】"), QStringLiteral("SH-%1").arg(i),
                            i % 5000});
            insert.step();
            insert.reset();
        }
        c.commit();
    }

    QTemporaryDir m_dir;
    db::ConnectionManager m_pool;
};

void loadLog(db::MemTable& table) {
    static LogFolder folder;
    LoadQuery(table, QueryMode::AllRows, "xt_log", "*", "logid asc", 1, {});
}

ui::GridColumnConfig logGrid() {
    ui::GridColumnConfig config;
    for (auto [field, caption, width] :
         {std::tuple{"op_name", "操作员", 90}, std::tuple{"opdate", "操作时间", 150},
          std::tuple{"billcode", "单据编号", 150}, std::tuple{"billid", "单据", 80},
          std::tuple{"opcontent", "事件", 400}}) {
        ui::GridColumn c;
        c.field = QLatin1String(field);
        c.caption = QString::fromUtf8(caption);
        c.width = width;
        config.columns.append(c);
    }
    config.columns[0].footer = {ui::SummaryKind::Count, ui::SummaryPosition::Footer, QStringLiteral("合计")};
    config.columns[3].footer = {ui::SummaryKind::Sum, ui::SummaryPosition::Footer, QStringLiteral("#,##0")};
    return config;
}

void BM_LoadGridRows(benchmark::State& state) {
    db::MemTable warm;
    loadLog(warm);
    for (auto _ : state) {
        db::MemTable table;
        loadLog(table);
        if (table.rowCount() != GridRows)
            state.SkipWithError("the rows did not load");
    }
}
BENCHMARK(BM_LoadGridRows)->Unit(benchmark::kMillisecond)->Iterations(2);

// Builds, shows and paints the grid over rows already loaded, as a list does after its load.
void BM_OpenGridView(benchmark::State& state) {
    db::MemTable table;
    loadLog(table);
    for (auto _ : state) {
        ui::GridView view;
        view.resize(1000, 700);
        ApplyGridStyles(&view);
        view.setTable(&table);
        view.setColumnConfig(logGrid());
        view.show();
        QApplication::processEvents();
        view.focusFirstRow();
        benchmark::DoNotOptimize(view.grab());
        view.setTable(nullptr);
    }
}
BENCHMARK(BM_OpenGridView)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        if (writers) {
            writers->printRatio("XLSX writer / libxlsxwriter directly", 1.0, 1, 0);
            writers->printRatio("XLS writer / XLSX writer", 1.0, 2, 1);
        }
        printRatio(reporter, "opening the grid / loading its rows", "BM_OpenGridView/iterations:2",
                   "BM_LoadGridRows/iterations:2", 1.0);
    });
}
