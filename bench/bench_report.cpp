// Printing a delivery note of 500 rows (17 pages) into a PDF: preparing the report and drawing it through
// our engine, against QPdfWriter drawing the same strings at the same positions directly.

#include "platform/report/PdfExport.h"
#include "platform/report/TextMetrics.h"
#include "platform/report/TextObject.h"
#include "report/NoteFixture.h"

#include "BenchMain.h"
#include "RawStrings.h"
#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int Rows = 500;

reporttest::NoteData& noteData() {
    static reporttest::NoteData data(Rows);
    return data;
}

reporttest::NoteReport& note() {
    static reporttest::NoteReport n = [] {
        reporttest::NoteReport r(noteData());
        auto* title = r.report.find<report::TextObject>(QStringLiteral("Title"));
        title->visible = true;
        title->text = QStringLiteral("华南五金贸易有限公司送货单");
        return r;
    }();
    return n;
}

const std::vector<RawPage>& rawPages() {
    static const std::vector<RawPage> pages = [] {
        note().report.prepare();
        return rawPagesOf(note().report.prepared());
    }();
    return pages;
}

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

bool writeRaw(const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(rawPages().front().layout);
        QPainter painter(&writer);
        const double pxPerMm = writer.resolution() / 25.4;
        for (size_t i = 0; i < rawPages().size(); ++i) {
            if (i > 0) {
                writer.setPageLayout(rawPages()[i].layout);
                writer.newPage();
            }
            drawRawPage(painter, rawPages()[i], pxPerMm);
        }
    }
    return file.commit();
}

void BM_RawQPdfWriter(benchmark::State& state) {
    rawPages();
    const QString path = folder().filePath(QStringLiteral("raw.pdf"));
    for (auto _ : state)
        if (!writeRaw(path))
            state.SkipWithError("writing the PDF file failed");
}
BENCHMARK(BM_RawQPdfWriter)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReportPrepareAndPdf(benchmark::State& state) {
    rawPages();
    const QString path = folder().filePath(QStringLiteral("note.pdf"));
    for (auto _ : state) {
        note().report.prepare();
        if (!note().report.exportToPdf(path).isEmpty())
            state.SkipWithError("exporting the PDF file failed");
    }
    state.counters["pages"] = note().report.prepared().pageCount();
}
BENCHMARK(BM_ReportPrepareAndPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        printRatio(reporter, "report prepared and drawn / QPdfWriter directly",
                   "BM_ReportPrepareAndPdf/iterations:5", "BM_RawQPdfWriter/iterations:5", 1.3);
    });
}
