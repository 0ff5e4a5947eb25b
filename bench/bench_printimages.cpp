// Exporting 200 selected delivery notes of 10 rows each: as one combined PDF against exporting each note
// alone into its own PDF, in the same run. The combined export fills and lays out each note once and writes
// one file, so it must take no longer than the notes one by one.

#include "BenchMain.h"
#include "PrintBenchFolder.h"
#include "core/AppGlobals.h"
#include "core/PrintDataContract.h"
#include "printing/ExportPrintImages.h"
#include "printing/StoredNote.h"
#include "shell/Clt_DM2.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Notes = 200;
constexpr int Rows = 10;
constexpr int NoteStyle = 1;
constexpr int PdfFormat = 1;

struct ExportSetup : PrintBenchFolder {

    ExportSetup() {
        auto c = ConnectionPool->open(DataPoolName);
        for (int id = 1; id <= Notes; ++id)
            printtest::storeNote(*c, id, Rows);
    }
    PrintImageExport request(bool combined) const {
        PrintImageExport r;
        r.printcfgid = NoteStyle;
        r.formatIndex = PdfFormat;
        r.folder = dir.filePath(combined ? QStringLiteral("combined") : QStringLiteral("separate"));
        r.combined = combined;
        for (int id = 1; id <= Notes; ++id)
            r.notes.append({id, id});
        return r;
    }
};

ExportSetup& setup() {
    static ExportSetup s;
    return s;
}

void exportNotes(benchmark::State& state, bool combined) {
    const PrintImageExport request = setup().request(combined);
    for (auto _ : state) {
        const PrintImageExportResult r = ExportPrintImages(request);
        if (!r.failures.isEmpty() || r.files.size() != (combined ? 1 : Notes))
            state.SkipWithError("the export failed");
        state.PauseTiming();
        QDir(request.folder).removeRecursively();
        state.ResumeTiming();
    }
}

void BM_EachNoteAlone(benchmark::State& state) {
    exportNotes(state, false);
}
BENCHMARK(BM_EachNoteAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CombinedPdf(benchmark::State& state) {
    exportNotes(state, true);
}
BENCHMARK(BM_CombinedPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        printRatio(reporter, "200 notes as one combined PDF / each note alone", "BM_CombinedPdf/iterations:3",
                   "BM_EachNoteAlone/iterations:3", 1.0);
        Clt_DM1 = nullptr;
        setup().dm.reset();
    });
}
