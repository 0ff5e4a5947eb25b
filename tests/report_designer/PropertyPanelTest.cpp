#include "DesignerFixture.h"

#include "platform/report/BarcodeObject.h"
#include "platform/report/TextObject.h"
#include "platform/report/designer/PropertyEditors.h"
#include "platform/ui/NumberEntryRule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>

using namespace report;
using namespace designertest;

namespace {

class PropertyPanelEditing : public DesignerTest {
protected:
    // Selects the object of this name, or the band of this name when there is no such object.
    void select(const QString& name) {
        if (ReportObject* o = doc().reportTemplate().findObject(name))
            doc().setSelection({o});
        else
            doc().selectBand(bandIndex(name));
    }
    // Types into an expression field and leaves it, as the operator does.
    void type(report::designer::ExpressionField* field, const QString& text) {
        QLineEdit* edit = field->lineEdit();
        edit->setFocus();
        edit->selectAll();
        edit->insert(text); // keyClicks types only Latin letters
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

// Each check box of the panel changes its own property of the selection, as one step that undoes.
TEST_F(PropertyPanelEditing, EachCheckBoxChangesItsPropertyAsOneUndoStep) {
    using report::designer::DesignDocument;
    const auto text = [](DesignDocument& d) {
        return d.reportTemplate().find<TextObject>(QStringLiteral("Customer"));
    };
    const auto data = [](DesignDocument& d) -> const Band& {
        for (const Band& b : d.page().bands)
            if (b.name == QStringLiteral("MasterData1"))
                return b;
        return d.page().bands.front();
    };
    const struct {
        const char* selected;
        const char* editor;
        std::function<bool(DesignDocument&)> property;
    } cases[] = {
        {"Customer", "wordWrap", [&](DesignDocument& d) { return text(d)->wordWrap; }},
        {"Customer", "frame1", [&](DesignDocument& d) { return bool(text(d)->frame.sides & Frame::Left); }},
        {"BillBarcode", "showText",
         [](DesignDocument& d) {
             return d.reportTemplate().find<BarcodeObject>(QStringLiteral("BillBarcode"))->showText;
         }},
        {"MasterData1", "bandStretch", [&](DesignDocument& d) { return data(d).stretch; }},
        {"MasterData1", "bandKeepTogether", [&](DesignDocument& d) { return data(d).keepTogether; }},
        {"MasterData1", "bandStartNewPage", [&](DesignDocument& d) { return data(d).startNewPage; }},
    };
    for (const auto& c : cases) {
        select(QString::fromUtf8(c.selected));
        auto* box = editor<QCheckBox>(c.editor);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisibleTo(panel())) << c.editor;
        const bool before = c.property(doc());
        EXPECT_EQ(box->isChecked(), before) << c.editor;
        const QByteArray xmlBefore = templateToXml(doc().reportTemplate());
        const int steps = doc().undoStack().index();
        box->click();
        EXPECT_EQ(c.property(doc()), !before) << c.editor;
        EXPECT_EQ(doc().undoStack().index(), steps + 1) << c.editor;
        doc().undoStack().undo();
        EXPECT_EQ(c.property(doc()), before) << c.editor;
        EXPECT_EQ(box->isChecked(), before) << c.editor;
        EXPECT_EQ(templateToXml(doc().reportTemplate()), xmlBefore) << c.editor;
    }
}

TEST_F(PropertyPanelEditing, TheBarcodeTakesItsKindAndDataFromThePanel) {
    select(QStringLiteral("BillBarcode"));
    auto* barcode = doc().reportTemplate().find<BarcodeObject>(QStringLiteral("BillBarcode"));
    auto* kind = editor<QComboBox>("symbology");
    kind->setFocus();
    QTest::keyClick(kind, Qt::Key_Down);
    EXPECT_NE(barcode->symbology.compare(QStringLiteral("code128"), Qt::CaseInsensitive), 0);
    EXPECT_EQ(barcode->symbology, kind->currentText());

    type(editor<report::designer::ExpressionField>("barcodeData"),
         QStringLiteral("[frxDBDataset1.\"客户名称\"]"));
    EXPECT_EQ(barcode->text, QStringLiteral("[frxDBDataset1.\"客户名称\"]"));
    type(editor<report::designer::ExpressionField>("barcodeData"), QStringLiteral("6901234567892"));
    EXPECT_EQ(barcode->text, QStringLiteral("6901234567892")); // plain digits are no expression
    EXPECT_TRUE(messages.requests().isEmpty());
}

// An expression typed into a field of the panel is checked as the expression editor checks it: a broken
// one is refused with its place, and the object and the field keep what they had.
TEST_F(PropertyPanelEditing, ABrokenExpressionTypedIntoTheFieldIsRefusedWithItsPlace) {
    const struct {
        const char* selected;
        const char* editor;
        const char* typed;
        const char* message;
    } cases[] = {
        {"BillBarcode", "barcodeData", "[frxDBDataset1.\"单据编号\" +]", "表达式有误（第 "},
        {"BillBarcode", "barcodeData", "[frxDBDataset9.\"单据编号\"]", "表达式有误"},
        {"GroupHeader1", "bandCondition", "frxDBDataset2.\"类别\")", "表达式有误（第 "},
    };
    for (const auto& c : cases) {
        select(QString::fromUtf8(c.selected));
        auto* field = editor<report::designer::ExpressionField>(c.editor);
        ASSERT_NE(field, nullptr);
        const QString before = field->text();
        const QByteArray xmlBefore = templateToXml(doc().reportTemplate());
        messages.clear();
        type(field, QString::fromUtf8(c.typed));
        ASSERT_EQ(messages.requests().size(), 1) << c.typed;
        EXPECT_TRUE(messages.lastText().startsWith(QString::fromUtf8(c.message)))
            << messages.lastText().toStdString();
        EXPECT_EQ(field->text(), before) << c.typed;
        EXPECT_EQ(templateToXml(doc().reportTemplate()), xmlBefore) << c.typed;
        EXPECT_FALSE(doc().isModified()) << c.typed;
    }
}

} // namespace

namespace {

// The object's width is what is typed after a click into 宽, wherever the click falls: left of the number
// (where the digits would join it) or right of its unit (where nothing typed would be taken).
TEST_F(PropertyPanelEditing, AWidthTypedAfterAClickIntoItsBoxIsTheObjectsWidth) {
    ui::InstallNumberEntryRule();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    select(QStringLiteral("Customer"));
    auto* width = editor<QDoubleSpinBox>("width");
    ASSERT_NE(width, nullptr);
    QLineEdit* edit = ui::numberLineEdit(width);
    const auto widthOfCustomer = [this] {
        return doc().reportTemplate().findObject(QStringLiteral("Customer"))->rect.width();
    };
    for (const int x : {2, edit->width() - 2}) {
        SCOPED_TRACE(x);
        panel()->setFocus();
        width->setFocus(Qt::OtherFocusReason);
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
        QTest::keyClicks(width, x == 2 ? QStringLiteral("30") : QStringLiteral("45"));
        QTest::keyClick(width, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(widthOfCustomer(), x == 2 ? 30 : 45);
    }
    // A double click takes the whole number, not the digits up to its point.
    QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    EXPECT_EQ(edit->selectedText(), width->cleanText());
    // A text that is no number yet is no width, whether Enter or Tab leaves it.
    for (const Qt::Key leave : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(leave);
        panel()->setFocus();
        width->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(width, QStringLiteral("1,23"));
        QTest::keyClick(width, leave);
        EXPECT_DOUBLE_EQ(widthOfCustomer(), 45);
        EXPECT_DOUBLE_EQ(width->value(), 45);
    }
}

} // namespace
