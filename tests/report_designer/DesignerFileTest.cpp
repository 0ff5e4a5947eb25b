#include "DesignerFixture.h"

#include "platform/report/PictureObject.h"
#include "platform/report/TextObject.h"
#include "platform/report/designer/DesignTemplate.h"
#include "platform/report/designer/PageSetupDialog.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>

using namespace report;
using namespace designertest;

namespace {

class DesignerFile : public DesignerTest {
protected:
    void changeSomething() {
        doc().changeObjects(QStringLiteral("移动"),
                            {doc().reportTemplate().findObject(QStringLiteral("Total"))},
                            [](ReportObject& o) { o.rect.translate(5, 0); });
    }
    void writeFile(const QString& name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
};

TEST_F(DesignerFile, ClosingWithChangesAsksAndCancelKeepsTheWindowOpen) {
    const QByteArray original = savedXml();
    changeSomething();
    messages.queueAnswer(ui::MessageAnswer::Cancel);
    window->close();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("是否保存修改？")});
    EXPECT_TRUE(messages.requests().front().withCancel);
    EXPECT_EQ(messages.requests().front().title, QStringLiteral("询问"));

    messages.queueAnswer(ui::MessageAnswer::No);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(savedXml(), original);
    EXPECT_FALSE(window->wasSaved());
}

TEST_F(DesignerFile, AnsweringYesSavesToTheFileItWasOpenedFrom) {
    changeSomething();
    const QByteArray designed = templateToXml(doc().reportTemplate());
    messages.queueAnswer(ui::MessageAnswer::Yes);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->wasSaved());
    EXPECT_EQ(savedXml(), designed);
}

TEST_F(DesignerFile, ClosingWithoutChangesAsksNothing) {
    changeSomething();
    doc().undoStack().undo();
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(messages.requests().isEmpty());
}

TEST_F(DesignerFile, ASaveThatFailsSaysSoAndKeepsTheWindowOpenWithItsChanges) {
    changeSomething();
    // A folder now stands where the file was: it cannot be replaced.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    messages.queueAnswer(ui::MessageAnswer::Yes);
    window->close();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(messages.requests().size(), 2);
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("无法保存")))
        << messages.lastText().toStdString();
    EXPECT_TRUE(doc().isModified());
    EXPECT_FALSE(window->wasSaved());
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(DesignerFile, ThePaperBecomesContinuous241By140AndStaysSoAfterReload) {
    report::designer::PageSetupDialog dialog(report::designer::PageProperties::of(doc().page()),
                                             window.get());
    QComboBox* paper = dialog.paperBox();
    const int continuous = paper->findText(QStringLiteral("连续纸 241 × 140 mm（二等分）"));
    ASSERT_GE(continuous, 0);
    dialog.choosePaper(continuous);
    window->applyPageSetup(dialog.properties());
    EXPECT_EQ(doc().page().paperSize, QSizeF(241, 140));
    const double pxPerMm = canvas()->designLayout().pxPerMm();
    EXPECT_NEAR(canvas()->designLayout().paper().width(), 241 * pxPerMm, 1e-6);
    ASSERT_TRUE(window->save());
    ReportTemplate reread;
    ASSERT_EQ(loadTemplate(path, reread), QString());
    EXPECT_EQ(reread.pages.front().paperSize, QSizeF(241, 140));
    doc().undoStack().undo();
    EXPECT_EQ(doc().page().paperSize, QSizeF(210, 297));
}

TEST_F(DesignerFile, ACustomPaperSizeIsKeptInMillimetres) {
    report::designer::PageSetupDialog dialog(report::designer::PageProperties::of(doc().page()),
                                             window.get());
    dialog.setCustomSize({241, 93});
    EXPECT_EQ(dialog.paperBox()->currentText(), QStringLiteral("连续纸 241 × 93 mm（三等分）"));
    dialog.setCustomSize({200, 120});
    EXPECT_EQ(dialog.paperBox()->currentText(), QStringLiteral("自定义"));
    EXPECT_EQ(dialog.properties().paperSize, QSizeF(200, 120));
}

TEST_F(DesignerFile, UnknownElementsAndObjectsOffThePageAreReportedAndTheRestOpens) {
    writeFile(QStringLiteral("odd.fr3"), R"(<?xml version="1.0" encoding="UTF-8"?>
<Report format="KvxReportTemplate" version="1">
  <Page name="Page1" paperWidth="210" paperHeight="297">
    <Band type="MasterData" name="MasterData1" height="8">
      <Text name="Kept" x="1" y="1" width="20" height="6">保留</Text>
      <Chart name="Pie" x="0" y="0"/>
      <Text name="Away" x="900" y="1" width="20" height="6">远处</Text>
    </Band>
    <Script>ShellExecute('calc')</Script>
  </Page>
</Report>)");
    report::DesignResult result;
    bool shown = false;
    report::setDesignerHook([&](report::designer::DesignerWindow& w) {
        shown = true;
        EXPECT_TRUE(w.document().reportTemplate().findObject(QStringLiteral("Kept")));
        const ReportObject* away = w.document().reportTemplate().findObject(QStringLiteral("Away"));
        ASSERT_TRUE(away);
        EXPECT_EQ(away->rect, QRectF(170, 1, 20, 6));
        EXPECT_FALSE(w.document().isModified());
    });
    result =
        report::designTemplate(nullptr, dir.filePath(QStringLiteral("odd.fr3")), data.sets(), data.functions);
    report::setDesignerHook({});
    EXPECT_TRUE(shown);
    EXPECT_TRUE(result.opened);
    EXPECT_FALSE(result.saved);
    ASSERT_EQ(messages.requests().size(), 1);
    const QString text = messages.lastText();
    EXPECT_TRUE(text.contains(QStringLiteral("<Chart>（第 6 行）"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<Script>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("“Away”在页面之外"))) << text.toStdString();
}

TEST_F(DesignerFile, AFileThatIsNoTemplateIsRefusedAndLeftAlone) {
    writeFile(QStringLiteral("broken.fr3"), "<Report format=\"KvxReportTemplate\" version=\"1\"><Page>");
    bool shown = false;
    report::setDesignerHook([&](report::designer::DesignerWindow&) { shown = true; });
    const report::DesignResult result = report::designTemplate(
        nullptr, dir.filePath(QStringLiteral("broken.fr3")), data.sets(), data.functions);
    report::setDesignerHook({});
    EXPECT_FALSE(shown);
    EXPECT_FALSE(result.opened);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(messages.lastText(), result.error);
}

TEST_F(DesignerFile, TheDesignerSavesThroughTheEntryPointAndReportsIt) {
    report::setDesignerHook([](report::designer::DesignerWindow& w) {
        w.document().changePage(QStringLiteral("页面设置"), [](report::designer::PageProperties& p) {
            p.paperSize = {241, 93};
        });
        EXPECT_TRUE(w.save());
    });
    const report::DesignResult result = report::designTemplate(nullptr, path, data.sets(), data.functions);
    report::setDesignerHook({});
    EXPECT_TRUE(result.saved);
    ReportTemplate reread;
    loadTemplate(path, reread);
    EXPECT_EQ(reread.pages.front().paperSize, QSizeF(241, 93));
}

TEST_F(DesignerFile, APictureIsEmbeddedAndUnusableFilesAreRefused) {
    ReportObject* logo = doc().reportTemplate().findObject(QStringLiteral("Logo"));
    doc().setSelection({logo});
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString png = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(image.save(png));
    EXPECT_TRUE(panel()->loadPictureFile(png));
    EXPECT_EQ(static_cast<PictureObject*>(logo)->image.size(), QSize(40, 30));
    EXPECT_TRUE(messages.requests().isEmpty());

    writeFile(QStringLiteral("fake.png"), "not a picture");
    QFile big(dir.filePath(QStringLiteral("big.png")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(10 * 1024 * 1024 + 1));
    big.close();
    EXPECT_FALSE(panel()->loadPictureFile(dir.filePath(QStringLiteral("fake.png"))));
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("无法读取图片")))
        << messages.lastText().toStdString();
    EXPECT_FALSE(panel()->loadPictureFile(big.fileName()));
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("超过 10 MB")));
    EXPECT_EQ(static_cast<PictureObject*>(logo)->image.size(), QSize(40, 30));
    EXPECT_EQ(doc().undoStack().count(), 1);
}

TEST_F(DesignerFile, TheNameOfAnObjectStaysUnique) {
    ReportObject* total = doc().reportTemplate().findObject(QStringLiteral("Total"));
    doc().setSelection({total});
    auto* name = editor<QLineEdit>("name");
    name->setText(QStringLiteral("Title"));
    emit name->editingFinished();
    EXPECT_EQ(total->name, QStringLiteral("Total"));
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("已被其他对象使用")));
    name->setText(QStringLiteral("GrandTotal"));
    emit name->editingFinished();
    EXPECT_EQ(total->name, QStringLiteral("GrandTotal"));
}

TEST_F(DesignerFile, ThePreviewLaysTheTemplateOutOverTheGivenDataSets) {
    data.details.addRow({QStringLiteral("螺丝"), 3, 2.5, 7.5, QStringLiteral("五金")});
    const PreparedReport prepared = window->preparePreview();
    ASSERT_EQ(prepared.pageCount(), 1);
    bool found = false;
    for (const PreparedItem& item : prepared.pages.front().items)
        found = found || item.content == QStringLiteral("螺丝");
    EXPECT_TRUE(found);
}

} // namespace
