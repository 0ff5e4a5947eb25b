// The report designer: opening the delivery-note template and drawing its canvas, against preparing the same
// template with 30 rows (and, for a look, the time of opening the whole window); and one step of dragging an
// object on a page of 300 objects, against drawing that whole page.

#include "platform/report/TemplateFile.h"
#include "platform/report/TextObject.h"
#include "platform/report/designer/DesignCanvas.h"
#include "platform/report/designer/DesignDocument.h"
#include "platform/report/designer/DesignerWindow.h"
#include "report/NoteFixture.h"

#include "RatioReporter.h"
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using report::designer::DesignCanvas;
using report::designer::DesignDocument;

QString notePath() {
    return reporttest::fixturePath(QStringLiteral("note.fr3"));
}

void BM_PrepareNote30Rows(benchmark::State& state) {
    reporttest::NoteData data(30);
    reporttest::NoteReport note(data);
    for (auto _ : state) {
        note.report.prepare();
        benchmark::DoNotOptimize(note.report.prepared().pageCount());
    }
}
BENCHMARK(BM_PrepareNote30Rows)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_OpenNoteInDesignerAndDraw(benchmark::State& state) {
    for (auto _ : state) {
        DesignDocument doc;
        doc.load(notePath());
        DesignCanvas canvas(doc);
        QImage image(canvas.size(), QImage::Format_RGB32);
        canvas.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_OpenNoteInDesignerAndDraw)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The whole window as the operator gets it: menus, tool bar, data tree, property panel and the canvas in
// its view, shown and painted once.
void BM_OpenNoteInDesignerWindow(benchmark::State& state) {
    reporttest::NoteData data(0);
    const report::FunctionRegistry functions;
    for (auto _ : state) {
        report::designer::DesignerWindow window({&data.headerSet, &data.detailSet}, functions);
        window.open(notePath());
        window.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK(BM_OpenNoteInDesignerWindow)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// A page of 300 texts open on a shown canvas.
struct CrowdedPage {
    CrowdedPage() {
        const QString path = dir.filePath(QStringLiteral("many.fr3"));
        report::ReportTemplate t;
        report::Band& band =
            t.addPage().addBand(report::BandType::MasterData, QStringLiteral("MasterData1"), 270);
        for (int i = 0; i < 300; ++i) {
            auto* text = band.add<report::TextObject>();
            text->name = QStringLiteral("Memo%1").arg(i + 1);
            text->text = QStringLiteral("[frxDBDataset2.\"名称\"]");
            text->rect = QRectF(1 + (i % 6) * 31, 1 + (i / 6) * 5.2, 28, 4.5);
        }
        saveTemplate(path, t);
        doc.load(path);
        canvas = std::make_unique<DesignCanvas>(doc);
        canvas->show();
        QCoreApplication::processEvents();
        start = canvas->objectRect(doc.reportTemplate().findObject(QStringLiteral("Memo20"))).center();
    }
    void send(QEvent::Type type, const QPoint& pos) {
        QMouseEvent e(type, pos, canvas->mapToGlobal(pos), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas.get(), &e);
    }

    QTemporaryDir dir;
    DesignDocument doc;
    std::unique_ptr<DesignCanvas> canvas;
    QPoint start;
};

// Made on first use, and gone before the application object.
std::unique_ptr<CrowdedPage> crowdedPage;

CrowdedPage& crowded() {
    if (!crowdedPage)
        crowdedPage = std::make_unique<CrowdedPage>();
    return *crowdedPage;
}

void BM_DrawCrowdedPage(benchmark::State& state) {
    CrowdedPage& page = crowded();
    for (auto _ : state) {
        page.canvas->repaint();
        benchmark::DoNotOptimize(page.canvas->lastPaintedObjects());
    }
}
BENCHMARK(BM_DrawCrowdedPage)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_DragStepOnCrowdedPage(benchmark::State& state) {
    CrowdedPage& page = crowded();
    page.send(QEvent::MouseButtonPress, page.start);
    int step = 0;
    for (auto _ : state) {
        ++step;
        page.send(QEvent::MouseMove, page.start + QPoint(10 + step % 40, step % 20));
        QCoreApplication::processEvents(); // paints what the move marked
    }
    page.send(QEvent::MouseButtonRelease, page.start);
    state.counters["objects drawn"] = page.canvas->lastPaintedObjects();
}
BENCHMARK(BM_DragStepOnCrowdedPage)->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "designer opened and drawn / note prepared with 30 rows",
               "BM_OpenNoteInDesignerAndDraw/min_time:0.500", "BM_PrepareNote30Rows/min_time:0.500", 0.5);
    printRatio(reporter, "one drag step on 300 objects / the whole page drawn",
               "BM_DragStepOnCrowdedPage/min_time:0.500", "BM_DrawCrowdedPage/min_time:0.500", 0.2);
    crowdedPage.reset();
    benchmark::Shutdown();
    return 0;
}
