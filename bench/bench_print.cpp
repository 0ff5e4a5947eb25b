// A stored delivery note of 30 rows from its rows to a file through PrintBill's fill-only path and the
// report exports, against Qt drawing the same strings directly: into a PDF with QPdfWriter, and into a
// 96-dpi PNG with QImage.

#include "BenchMain.h"
#include "PrintBenchFolder.h"
#include "RawStrings.h"
#include "core/AppGlobals.h"
#include "core/PrintDataContract.h"
#include "platform/report/ReportExport.h"
#include "printing/PrintBill.h"
#include "printing/StoredNote.h"
#include "shell/Clt_DM2.h"

#include <QApplication>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Rows = 30;
constexpr int SaleId = 1;
constexpr int NoteStyle = 1;

// A program folder with the note stored and the data module of the run.
struct PrintSetup : PrintBenchFolder {
    // Taken once from the prepared report, so both raw writers draw the same strings that
    // PrintBill laid out, without paying for the layout.
    std::vector<RawPage> raw;

    // The order matters: the note must be stored before fill() can load it, and the prepared pages
    // exist only once fill() has run.
    PrintSetup() {
        auto c = ConnectionPool->open(DataPoolName);
        printtest::storeNote(*c, SaleId, Rows);
        fill();
        raw = rawPagesOf(dm->frxReport1.prepared());
    }
    // Leaves its result in the data module's report, which printNote() exports right after. Any
    // status other than Filled counts as failure.
    bool fill() {
        PrintRequest r;
        r.saleid = SaleId;
        r.printcfgid = NoteStyle;
        r.exportFlag = true;
        return PrintBill(r).status == PrintBillResult::Status::Filled;
    }
    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

// Built on the first call. Each benchmark calls it before its loop, so storing the note and the
// first fill stay out of the measured time.
PrintSetup& setup() {
    static PrintSetup s;
    return s;
}

bool writeRawPdf(const QString& path) {
    const std::vector<RawPage>& pages = setup().raw;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        // The writer and painter live in this inner block because the end of the PDF is written
        // when painting ends, which must happen before the file is committed.
        QPdfWriter writer(&file);
        // The first page takes its layout when the painter begins, so the layout is set before
        // that. For later pages it is set before newPage() for the same reason.
        writer.setPageLayout(pages.front().layout);
        QPainter painter(&writer);
        const double pxPerMm = writer.resolution() / 25.4;
        for (size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                writer.setPageLayout(pages[i].layout);
                writer.newPage();
            }
            drawRawPage(painter, pages[i], pxPerMm);
        }
    }
    return file.commit();
}

bool writeRawPng(const QString& path) {
    const std::vector<RawPage>& pages = setup().raw;
    const double pxPerMm = 96 / 25.4;
    // Millimetres become pixels at 96 dpi: a width of 210 mm gives 210 * 96 / 25.4 = 793.7,
    // rounded to 794.
    const int width = qRound(pages.front().sizeMm.width() * pxPerMm);
    const int pageHeight = qRound(pages.front().sizeMm.height() * pxPerMm);
    // All pages go into one tall image, stacked downwards, with the first page's size used for
    // each. A new QImage holds undefined pixels, hence the white fill.
    QImage image(width, pageHeight * int(pages.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        for (size_t i = 0; i < pages.size(); ++i) {
            painter.save();
            // Page i starts i page heights down; save and restore keep the shifts from adding up.
            painter.translate(0, double(i) * pageHeight);
            drawRawPage(painter, pages[i], pxPerMm);
            painter.restore();
        }
    }
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

void BM_RawQPdfWriter(benchmark::State& state) {
    setup();
    for (auto _ : state)
        if (!writeRawPdf(setup().file("raw.pdf")))
            state.SkipWithError("writing the PDF file failed");
}
BENCHMARK(BM_RawQPdfWriter)->Unit(benchmark::kMillisecond)->Iterations(10);

// The note filled through PrintBill and exported in the format, as often as the state asks.
void printNote(benchmark::State& state, report::ExportFormat format, const char* name) {
    setup();
    // Filling and exporting are both inside the loop, so the measured time runs from the stored
    // rows to the finished file.
    for (auto _ : state)
        if (!setup().fill() ||
            !report::exportReport(setup().dm->frxReport1.prepared(), format, setup().file(name)).ok())
            state.SkipWithError("printing the note into a file failed");
    state.counters["pages"] = setup().dm->frxReport1.prepared().pageCount();
}

void BM_PrintBillPdf(benchmark::State& state) {
    printNote(state, report::ExportFormat::Pdf, "note.pdf");
}
BENCHMARK(BM_PrintBillPdf)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RawQImagePng(benchmark::State& state) {
    setup();
    for (auto _ : state)
        if (!writeRawPng(setup().file("raw.png")))
            state.SkipWithError("writing the PNG file failed");
}
BENCHMARK(BM_RawQImagePng)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PrintBillPng(benchmark::State& state) {
    printNote(state, report::ExportFormat::Png, "note.png");
}
BENCHMARK(BM_PrintBillPng)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        // The names must match the registered ones, including the "/iterations:10" that
        // Iterations(10) appends; changing the count there means changing it here.
        printRatio(reporter, "30-row note to PDF through PrintBill / QPdfWriter",
                   "BM_PrintBillPdf/iterations:10", "BM_RawQPdfWriter/iterations:10", 2.5);
        printRatio(reporter, "30-row note to 96-dpi PNG / QImage", "BM_PrintBillPng/iterations:10",
                   "BM_RawQImagePng/iterations:10", 1.5);
        // The setup is a function static that lives on after main returns, so the data module is
        // released here, after the global pointer is cleared.
        Clt_DM1 = nullptr;
        setup().dm.reset();
    });
}
