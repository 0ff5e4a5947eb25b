// The report designer: opening the delivery-note template and drawing its canvas, against a bare QPainter
// drawing the same page's paper, band captions and objects into an image of the same size, the two timed in
// turn (and, for a look, the time of opening the whole window); and one step of dragging an object on a page
// of 300 objects, against drawing that whole page.

#include "platform/report/TemplateFile.h"
#include "platform/report/TextObject.h"
#include "platform/report/designer/DesignCanvas.h"
#include "platform/report/designer/DesignDocument.h"
#include "platform/report/designer/DesignerWindow.h"
#include "report/NoteFixture.h"

#include "platform/report/BarcodeObject.h"
#include "platform/report/LineObject.h"
#include "platform/report/PictureObject.h"

#include "InTurn.h"
#include "RatioReporter.h"
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <optional>

#include <benchmark/benchmark.h>

namespace {

using report::designer::DesignCanvas;
using report::designer::DesignDocument;

QString notePath() {
    return reporttest::fixturePath(QStringLiteral("note.fr3"));
}

// What a bare QPainter draws for one object of the page, in canvas pixels.
struct BareObject {
    report::ObjectKind kind;
    QRectF rect;
    QString text;
    QFont font;
    QColor color = Qt::black;
    int flags = 0;
    QColor fill;
    int sides = 0;
    QPen framePen;
    QImage image;
    std::shared_ptr<QTextDocument> rich;
    bool visible = true;
};

struct BarePage {
    QSize size;
    QRectF paper;
    std::vector<std::pair<QRectF, QString>> captions;
    std::vector<QRectF> bodies;
    std::vector<BareObject> objects;
};

// The objects of the template as the canvas places them (taken once from a canvas on it).
BarePage barePage() {
    DesignDocument doc;
    doc.load(notePath());
    DesignCanvas canvas(doc);
    BarePage page;
    page.size = canvas.size();
    const report::designer::DesignLayout& layout = canvas.designLayout();
    page.paper = layout.paper();
    const double pointPx = layout.pxPerMm() * 25.4 / 72;
    const auto& bands = doc.page().bands;
    for (size_t b = 0; b < bands.size(); ++b) {
        page.captions.emplace_back(layout.bands()[b].caption, bands[b].name);
        page.bodies.push_back(layout.bands()[b].body);
        for (const auto& o : bands[b].objects) {
            BareObject bare{o->kind(), QRectF(canvas.objectRect(o.get())), o->content()};
            bare.fill = o->fill;
            bare.sides = o->frame.sides;
            bare.framePen = QPen(o->frame.color, o->frame.width * pointPx);
            bare.visible = o->visible;
            if (const auto* text = dynamic_cast<const report::TextObject*>(o.get())) {
                bare.font = text->font.toFont();
                bare.font.setPointSizeF(text->font.size * layout.pxPerMm() * 25.4 / 96);
                bare.color = text->font.color;
                bare.flags = int(text->alignment) | (text->wordWrap ? Qt::TextWordWrap : 0);
            } else if (const auto* line = dynamic_cast<const report::LineObject*>(o.get())) {
                bare.color = line->color;
                bare.framePen = QPen(line->color, line->lineWidth * pointPx);
            } else if (const auto* picture = dynamic_cast<const report::PictureObject*>(o.get())) {
                bare.image = picture->image;
            } else if (o->kind() == report::ObjectKind::RichText) {
                bare.rich = std::make_shared<QTextDocument>();
                bare.rich->setHtml(o->content());
                bare.rich->setTextWidth(bare.rect.width());
            } else if (o->kind() == report::ObjectKind::Barcode) {
                bare.text = QStringLiteral("123456789012");
                bare.flags = Qt::AlignCenter;
            }
            page.objects.push_back(std::move(bare));
        }
    }
    return page;
}

// The page drawn by a bare QPainter: the ground, the paper, each band's caption strip and bottom line, and
// each object's fill, content and frame (a barcode as its digits, a bare QPainter drawing no symbology).
void drawBare(const BarePage& page, QImage& image) {
    QPainter p(&image);
    p.fillRect(image.rect(), DesignCanvas::GroundColor);
    p.fillRect(page.paper, Qt::white);
    for (size_t b = 0; b < page.captions.size(); ++b) {
        p.fillRect(page.captions[b].first, QColor(0xd5, 0xe2, 0xf2));
        p.setPen(QColor(0x40, 0x48, 0x50));
        p.drawText(page.captions[b].first.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   page.captions[b].second);
        const QRectF& body = page.bodies[b];
        p.fillRect(QRectF(body.left(), body.bottom(), body.width(), 1), QColor(0xb8, 0xc4, 0xd0));
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const BareObject& o : page.objects) {
        p.setOpacity(o.visible ? 1.0 : 0.45);
        if (o.fill.isValid())
            p.fillRect(o.rect, o.fill);
        switch (o.kind) {
        case report::ObjectKind::Line:
            p.setPen(o.framePen);
            p.drawLine(o.rect.topLeft(), o.rect.bottomRight());
            break;
        case report::ObjectKind::Picture:
            p.drawImage(o.rect, o.image);
            break;
        case report::ObjectKind::RichText:
            p.save();
            p.translate(o.rect.topLeft());
            o.rich->drawContents(&p, QRectF(QPointF(), o.rect.size()));
            p.restore();
            break;
        case report::ObjectKind::CheckBox:
            p.setPen(Qt::black);
            p.drawRect(o.rect);
            p.drawLine(o.rect.topLeft(), o.rect.bottomRight());
            break;
        default:
            p.setFont(o.font);
            p.setPen(o.color);
            p.drawText(o.rect, o.flags, o.text);
            break;
        }
        p.setPen(o.framePen);
        if (o.sides & report::Frame::Left)
            p.drawLine(o.rect.topLeft(), o.rect.bottomLeft());
        if (o.sides & report::Frame::Top)
            p.drawLine(o.rect.topLeft(), o.rect.topRight());
        if (o.sides & report::Frame::Right)
            p.drawLine(o.rect.topRight(), o.rect.bottomRight());
        if (o.sides & report::Frame::Bottom)
            p.drawLine(o.rect.bottomLeft(), o.rect.bottomRight());
    }
}

// The results of the two, kept for the ratio (the jobs are not run again after the benchmark).
std::optional<InTurn> openTurns;

// In turn: the bare QPainter drawing the page, and the designer opening the template and drawing its canvas.
void BM_OpenAndDrawInTurn(benchmark::State& state) {
    const BarePage page = barePage();
    QImage bareImage(page.size, QImage::Format_RGB32);
    openTurns.emplace(InTurn::timed([&] {
                          drawBare(page, bareImage);
                          return !bareImage.isNull();
                      }),
                      InTurn::timed([] {
                          DesignDocument doc;
                          if (!doc.load(notePath()).isEmpty())
                              return false;
                          DesignCanvas canvas(doc);
                          QImage image(canvas.size(), QImage::Format_RGB32);
                          canvas.render(&image);
                          return !image.isNull();
                      }));
    openTurns->run(state, "the designer did not open the template");
}
BENCHMARK(BM_OpenAndDrawInTurn)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseManualTime();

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
    if (openTurns)
        openTurns->printRatio("designer opened and drawn / bare QPainter drawing", 1.5);
    printRatio(reporter, "one drag step on 300 objects / the whole page drawn",
               "BM_DragStepOnCrowdedPage/min_time:0.500", "BM_DrawCrowdedPage/min_time:0.500", 0.2);
    crowdedPage.reset();
    benchmark::Shutdown();
    return 0;
}
