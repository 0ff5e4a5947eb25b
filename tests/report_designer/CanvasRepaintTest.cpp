#include "DesignerFixture.h"

#include "platform/report/TextObject.h"

using namespace report;
using namespace designertest;

namespace {

// A page of 300 small texts in one tall band, opened in the designer.
class CanvasRepaint : public DesignerTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("many.fr3"));
        ReportTemplate t;
        Band& band = t.addPage().addBand(BandType::MasterData, QStringLiteral("MasterData1"), 270);
        for (int i = 0; i < 300; ++i) {
            auto* text = band.add<TextObject>();
            text->name = QStringLiteral("Memo%1").arg(i + 1);
            text->text = QStringLiteral("[frxDBDataset2.\"名称\"]");
            text->rect = QRectF(1 + (i % 6) * 31, 1 + (i / 6) * 5.2, 28, 4.5);
        }
        ASSERT_EQ(saveTemplate(path, t), QString());
        openWindow();
    }
};

TEST_F(CanvasRepaint, DraggingAnObjectRepaintsOnlyWhereItWasAndWhereItGoes) {
    ReportObject* moved = doc().reportTemplate().findObject(QStringLiteral("Memo20"));
    const QPoint start = canvas()->objectRect(moved).center();
    QTest::mousePress(canvas(), Qt::LeftButton, {}, start);
    canvas()->repaint(); // a full paint before the drag
    ASSERT_GT(canvas()->lastPaintedObjects(), 100);
    QTest::qWait(20); // whatever else was waiting to be painted
    // Each step draws the moved object and its close neighbours, out of 300.
    const int layouts = canvas()->layoutCount();
    for (int step = 1; step <= 8; ++step) {
        QTest::mouseMove(canvas(), start + QPoint(step * 7, step * 3));
        QCoreApplication::processEvents();
        QTest::qWait(1);
        EXPECT_LE(canvas()->lastPaintedObjects(), 24) << "step " << step;
        const QRect painted = canvas()->lastPaintRegion().boundingRect();
        EXPECT_LT(painted.width() * painted.height(), canvas()->width() * canvas()->height() / 20)
            << "step " << step;
    }
    EXPECT_EQ(canvas()->layoutCount(), layouts);
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, start + QPoint(56, 24));
    EXPECT_EQ(doc().undoStack().count(), 1);
    EXPECT_EQ(canvas()->layoutCount(), layouts);
}

} // namespace
