#include "DesignerFixture.h"

#include "platform/report/BarcodeObject.h"
#include "platform/report/LineObject.h"
#include "platform/report/TextObject.h"
#include "platform/report/designer/DataTree.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMimeData>

using namespace report;
using namespace designertest;

namespace {

class DesignerEditing : public DesignerTest {
protected:
    // Drops a field of the data tree on the canvas, as a drag from the tree ends.
    void dropField(const QString& dataSet, const QString& field, const QPoint& pos) {
        report::designer::DataTree* tree = window->dataTree();
        QTreeWidgetItem* item = tree->fieldItem(dataSet, field);
        ASSERT_NE(item, nullptr);
        std::unique_ptr<QMimeData> mime(tree->model()->mimeData({tree->indexFromItem(item)}));
        ASSERT_TRUE(mime);
        QDragEnterEvent enter(pos, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDragMoveEvent move(pos, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas(), &move);
        QDropEvent drop(QPointF(pos), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas(), &drop);
    }
    TextObject* onlySelectedText() {
        EXPECT_EQ(doc().selection().size(), 1);
        return doc().selection().isEmpty() || doc().selection().front()->kind() != ObjectKind::Text
                   ? nullptr
                   : static_cast<TextObject*>(doc().selection().front());
    }
    void trigger(const char* caption) {
        QAction* a = window->action(QString::fromUtf8(caption));
        ASSERT_NE(a, nullptr) << caption;
        a->trigger();
    }
};

TEST_F(DesignerEditing, AFieldDroppedMovedAndRestyledUndoesAndRedoesStepByStepAndSurvivesSaveAndReload) {
    const size_t before = band(QStringLiteral("MasterData1")).objects.size();
    dropField(QStringLiteral("frxDBDataset1"), QStringLiteral("客户名称"),
              at(QStringLiteral("MasterData1"), 20, 1));
    ASSERT_EQ(band(QStringLiteral("MasterData1")).objects.size(), before + 1);
    TextObject* text = onlySelectedText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, QStringLiteral("[frxDBDataset1.\"客户名称\"]"));
    EXPECT_EQ(text->rect.topLeft(), QPointF(20, 1));
    const QByteArray afterDrop = templateToXml(doc().reportTemplate());

    canvas()->setFocus();
    QTest::keyClick(canvas(), Qt::Key_Right, Qt::ShiftModifier); // one grid step
    QTest::keyClick(canvas(), Qt::Key_Down);                     // a tenth of a millimetre
    EXPECT_DOUBLE_EQ(text->rect.x(), 21);
    EXPECT_NEAR(text->rect.y(), 1.1, 1e-9);
    const QByteArray afterMove = templateToXml(doc().reportTemplate());

    editor<QDoubleSpinBox>("fontSize")->setValue(14);
    EXPECT_EQ(text->font.size, 14);
    const QByteArray afterFont = templateToXml(doc().reportTemplate());

    auto* halign = editor<QComboBox>("halign");
    halign->setFocus();
    QTest::keyClick(halign, Qt::Key_Down); // 左对齐 -> 居中
    EXPECT_EQ(text->alignment & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QByteArray afterAlign = templateToXml(doc().reportTemplate());

    // Each step undoes on its own (the two key moves are one step), then all of them redo.
    QUndoStack& undo = doc().undoStack();
    const QByteArray steps[] = {afterAlign, afterFont, afterMove, afterDrop};
    for (size_t i = 1; i < std::size(steps); ++i) {
        undo.undo();
        EXPECT_EQ(templateToXml(doc().reportTemplate()), steps[i]) << "undo step " << i;
    }
    undo.undo();
    EXPECT_EQ(band(QStringLiteral("MasterData1")).objects.size(), before);
    EXPECT_TRUE(doc().selection().isEmpty());
    while (undo.canRedo())
        undo.redo();
    EXPECT_EQ(templateToXml(doc().reportTemplate()), afterAlign);

    QTest::keyClick(canvas(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc().isModified());
    ReportTemplate reread;
    ASSERT_EQ(loadTemplate(path, reread), QString());
    EXPECT_EQ(templateToXml(reread), afterAlign);
    EXPECT_TRUE(messages.requests().isEmpty());
}

TEST_F(DesignerEditing, UndoAndRedoWorkFromTheKeyboard) {
    ReportObject* title = doc().reportTemplate().findObject(QStringLiteral("Customer"));
    doc().setSelection({title});
    const QRectF start = title->rect;
    canvas()->setFocus();
    QTest::keyClick(canvas(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(canvas(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier); // wider by a step
    EXPECT_EQ(title->rect, QRectF(start.x() - 1, start.y(), start.width() + 1, start.height()));
    QTest::keyClick(canvas(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(title->rect, start.translated(-1, 0));
    QTest::keyClick(canvas(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(title->rect, start);
    QTest::keyClick(canvas(), Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(canvas(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(title->rect, QRectF(start.x() - 1, start.y(), start.width() + 1, start.height()));
}

TEST_F(DesignerEditing, ABarcodeIsPlacedByAClickAndALineIsDrawnByADrag) {
    trigger("条码");
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, at(QStringLiteral("Summary1"), 120.2, 3.2));
    ASSERT_EQ(doc().selection().size(), 1);
    const ReportObject* barcode = doc().selection().front();
    ASSERT_EQ(barcode->kind(), ObjectKind::Barcode);
    EXPECT_EQ(barcode->rect.topLeft(), QPointF(120, 3)); // snapped to the 1 mm grid
    EXPECT_EQ(barcode->name, QStringLiteral("Barcode1"));
    EXPECT_EQ(doc().placeOf(barcode).band, bandIndex(QStringLiteral("Summary1")));
    EXPECT_FALSE(canvas()->insertKind());

    trigger("线条");
    QTest::mousePress(canvas(), Qt::LeftButton, {}, at(QStringLiteral("Summary1"), 10, 18));
    QTest::mouseMove(canvas(), at(QStringLiteral("Summary1"), 40, 18.2));
    QTest::mouseMove(canvas(), at(QStringLiteral("Summary1"), 70, 18.2));
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, at(QStringLiteral("Summary1"), 70, 18.2));
    ASSERT_EQ(doc().selection().size(), 1);
    const ReportObject* line = doc().selection().front();
    ASSERT_EQ(line->kind(), ObjectKind::Line);
    EXPECT_EQ(line->rect, QRectF(10, 18, 60, 0));

    doc().undoStack().undo();
    doc().undoStack().undo();
    EXPECT_FALSE(doc().reportTemplate().findObject(QStringLiteral("Barcode1")));
}

TEST_F(DesignerEditing, AnObjectDraggedIntoAnotherBandMovesThereAndComesBackWithUndo) {
    ReportObject* billCode = doc().reportTemplate().findObject(QStringLiteral("BillCode"));
    const QRectF start = billCode->rect;
    const QPoint from = at(QStringLiteral("PageHeader1"), start.x() + 2, start.y() + 2);
    QTest::mousePress(canvas(), Qt::LeftButton, {}, from);
    const QPoint to = at(QStringLiteral("Summary1"), start.x() + 2 + 30, 12 + 2);
    QTest::mouseMove(canvas(), (from + to) / 2);
    QTest::mouseMove(canvas(), to);
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, to);
    EXPECT_EQ(doc().placeOf(billCode).band, bandIndex(QStringLiteral("Summary1")));
    EXPECT_EQ(billCode->rect, QRectF(start.x() + 30, 12, start.width(), start.height()));

    doc().undoStack().undo();
    EXPECT_EQ(doc().placeOf(billCode).band, bandIndex(QStringLiteral("PageHeader1")));
    EXPECT_EQ(billCode->rect, start);
    doc().undoStack().redo();
    EXPECT_EQ(doc().placeOf(billCode).band, bandIndex(QStringLiteral("Summary1")));
}

TEST_F(DesignerEditing, ABandGrowsWithItsBottomEdgeAsOneUndoStep) {
    const double height = band(QStringLiteral("MasterData1")).height;
    const QPoint edge = at(QStringLiteral("MasterData1"), 100, height);
    QTest::mousePress(canvas(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(canvas(), at(QStringLiteral("MasterData1"), 100, height + 5));
    QTest::mouseMove(canvas(), at(QStringLiteral("MasterData1"), 100, height + 10));
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, at(QStringLiteral("MasterData1"), 100, height + 10));
    EXPECT_DOUBLE_EQ(band(QStringLiteral("MasterData1")).height, height + 10);
    EXPECT_EQ(doc().undoStack().count(), 1);
    doc().undoStack().undo();
    EXPECT_DOUBLE_EQ(band(QStringLiteral("MasterData1")).height, height);
}

TEST_F(DesignerEditing, ShiftClickAndRubberBandSelectAndTheFirstSelectedLeadsTheAlignment) {
    ReportObject* headNo = doc().reportTemplate().findObject(QStringLiteral("HeadNo"));
    ReportObject* customer = doc().reportTemplate().findObject(QStringLiteral("Customer"));
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, at(QStringLiteral("PageHeader1"), 100, 3)); // Customer
    QTest::mouseClick(canvas(), Qt::LeftButton, Qt::ShiftModifier, at(QStringLiteral("PageHeader1"), 5, 20));
    ASSERT_EQ(doc().selection(), (QList<ReportObject*>{customer, headNo}));
    headNo->rect.moveLeft(3);
    trigger("右对齐");
    EXPECT_DOUBLE_EQ(headNo->rect.right(), customer->rect.right());
    trigger("同高");
    EXPECT_DOUBLE_EQ(headNo->rect.height(), customer->rect.height());

    // A rubber band over the table heads of the page header takes all six (HeadNo, now shorter, too).
    QTest::mousePress(canvas(), Qt::LeftButton, {}, at(QStringLiteral("PageHeader1"), -3, 24.5));
    QTest::mouseMove(canvas(), at(QStringLiteral("PageHeader1"), 100, 24));
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, at(QStringLiteral("PageHeader1"), 189, 20));
    EXPECT_EQ(doc().selection().size(), 6);
}

TEST_F(DesignerEditing, CopyPasteAndDeleteAreUndoSteps) {
    ReportObject* total = doc().reportTemplate().findObject(QStringLiteral("Total"));
    doc().setSelection({total});
    trigger("复制");
    trigger("粘贴");
    ASSERT_EQ(doc().selection().size(), 1);
    ReportObject* copy = doc().selection().front();
    EXPECT_NE(copy, total);
    EXPECT_EQ(copy->content(), total->content());
    EXPECT_EQ(copy->rect, total->rect.translated(2, 2));
    EXPECT_EQ(copy->name, QStringLiteral("Memo1"));
    EXPECT_EQ(doc().placeOf(copy).band, doc().placeOf(total).band);

    doc().setSelection({total});
    QTest::keyClick(canvas(), Qt::Key_Delete);
    EXPECT_FALSE(doc().reportTemplate().findObject(QStringLiteral("Total")));
    doc().undoStack().undo();
    EXPECT_EQ(doc().reportTemplate().findObject(QStringLiteral("Total")), total);
    doc().undoStack().undo();
    EXPECT_FALSE(doc().reportTemplate().findObject(QStringLiteral("Memo1")));
}

TEST_F(DesignerEditing, BandsGoInWhereTheirKindBelongsAndComeOutWithTheirObjects) {
    trigger("分组页眉");
    const auto& bands = doc().page().bands;
    const int inserted = doc().selectedBand();
    ASSERT_GE(inserted, 0);
    EXPECT_EQ(bands[size_t(inserted)].type, BandType::GroupHeader);
    EXPECT_EQ(bands[size_t(inserted)].name, QStringLiteral("GroupHeader2"));
    EXPECT_EQ(bands[size_t(inserted + 1)].type, BandType::MasterData); // the inner group, next to the data

    doc().selectBand(bandIndex(QStringLiteral("Summary1")));
    const size_t count = bands.size();
    trigger("删除栏");
    EXPECT_EQ(bands.size(), count - 1);
    EXPECT_FALSE(doc().reportTemplate().findObject(QStringLiteral("Total")));
    doc().undoStack().undo();
    EXPECT_TRUE(doc().reportTemplate().findObject(QStringLiteral("Total")));
}

TEST_F(DesignerEditing, TheBandPanelSetsTheDataSetOfAMasterBand) {
    doc().selectBand(bandIndex(QStringLiteral("MasterData1")));
    auto* dataSet = editor<QComboBox>("bandDataSet");
    ASSERT_TRUE(dataSet->isVisibleTo(panel()));
    EXPECT_EQ(dataSet->currentText(), QStringLiteral("frxDBDataset2"));
    dataSet->setFocus();
    QTest::keyClick(dataSet, Qt::Key_Up); // frxDBDataset1
    EXPECT_EQ(band(QStringLiteral("MasterData1")).dataSet, QStringLiteral("frxDBDataset1"));
}

TEST_F(DesignerEditing, PagesAreAddedAndRemovedAsUndoStepsAndSurviveSaveAndReload) {
    const QPageLayout::Orientation orientation = doc().page().orientation;
    EXPECT_FALSE(window->action(QStringLiteral("删除页"))->isEnabled()); // the only page stays
    trigger("添加页");
    auto& pages = doc().reportTemplate().pages;
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(doc().currentPageIndex(), 1);
    EXPECT_EQ(pages[1].name, QStringLiteral("Page2"));
    EXPECT_EQ(pages[1].paperSize, pages[0].paperSize); // the paper of the page it follows
    EXPECT_EQ(pages[1].orientation, orientation);
    EXPECT_TRUE(pages[1].bands.empty());
    EXPECT_TRUE(window->action(QStringLiteral("删除页"))->isEnabled());
    trigger("主数据");
    ASSERT_EQ(doc().page().bands.size(), 1u);

    // The first page goes, and with it the objects of the note; undo brings them back in place.
    doc().setCurrentPage(0);
    trigger("删除页");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].name, QStringLiteral("Page2"));
    EXPECT_FALSE(doc().reportTemplate().findObject(QStringLiteral("Customer")));
    doc().undoStack().undo();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].name, QStringLiteral("Page1"));
    EXPECT_TRUE(doc().reportTemplate().findObject(QStringLiteral("Customer")));

    ASSERT_TRUE(window->save());
    window->close();
    openWindow();
    ASSERT_EQ(doc().reportTemplate().pages.size(), 2u);
    EXPECT_EQ(doc().reportTemplate().pages[1].bands.size(), 1u);
    doc().undoStack().undo(); // a fresh window has nothing to undo
    EXPECT_EQ(doc().reportTemplate().pages.size(), 2u);
}

} // namespace
