// Printing a delivery note of 500 rows (17 pages) into a PDF: preparing the report and drawing it through
// our engine, against QPdfWriter drawing the same strings at the same positions directly.

#include "platform/report/PdfExport.h"
#include "platform/report/TextMetrics.h"
#include "platform/report/TextObject.h"
#include "report/NoteFixture.h"

#include "BenchMain.h"
#include "InTurn.h"
#include "OneCpu.h"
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

// Building the report calls noteData() first, so the rows are complete before the report and are
// destroyed after it.
reporttest::NoteReport& note() {
    static reporttest::NoteReport n = [] {
        reporttest::NoteReport r(noteData());
        // The title is switched on before the pages are prepared, so it appears in the raw pages
        // as well and both sides draw it.
        auto* title = r.report.find<report::TextObject>(QStringLiteral("Title"));
        title->visible = true;
        title->text = QStringLiteral("华南五金贸易有限公司送货单");
        return r;
    }();
    return n;
}

// Prepared and converted once, then reused by each raw write, which therefore measures drawing
// alone.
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
        // Scoped so that painting has ended and the PDF is complete before commit() puts the file
        // in place.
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

InTurn& exports() {
    static InTurn inTurn(
        InTurn::timed([] { return writeRaw(folder().filePath(QStringLiteral("raw.pdf"))); }),
        InTurn::timed([] {
            // The report is prepared again on each turn, so its layout counts towards our side of
            // the ratio. An empty string from exportToPdf() is taken as success.
            note().report.prepare();
            return note().report.exportToPdf(folder().filePath(QStringLiteral("note.pdf"))).isEmpty();
        }));
    return inTurn;
}

void BM_PdfInTurn(benchmark::State& state) {
    // Called ahead of the timed turns; otherwise the first raw write would also pay for preparing
    // the report.
    rawPages();
    exports().run(state, "writing a PDF file failed");
    state.counters["pages"] = note().report.prepared().pageCount();
}
// With manual time the benchmark reports the times handed to it by the run, not the clock around
// the whole loop.
BENCHMARK(BM_PdfInTurn)->Unit(benchmark::kMillisecond)->Iterations(31)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    runOnOneCpu();
    return runBenchmarks(argc, argv, [](const RatioReporter&) {
        exports().printRatio("report prepared and drawn / QPdfWriter directly", 1.3);
    });
}
