// The rows grid's menu of the note editor: its keys, its commands and the shipping text.

#include "NewNoteWindowFixture.h"
#include "bills/AA_ModalEdit1.h"
#include "bills/Clt_ShowMyDefineCalc.h"
#include "core/Rights.h"
#include "note/ChangeSaleBillState.h"
#include "platform/ui/SaveFileDialog.h"
#include "shell/Clt_GridCfg.h"
#include "shell/ProgramHooks.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace kvxtest;

namespace {

// Both delete commands ask with this one text, so a test tells them apart by the rows that remain,
// not by the message.
const QString AskDelete = QStringLiteral("是否确定删除数据？");

// Reaches the menu two ways: item() triggers an action directly, gridKey() presses its shortcut in
// the grid. Tests that use both check that the two lead to the same command.
class RowMenuTest : public NewNoteWindowFixture {
protected:
    // Gives null when no action has that object name, and the callers use the result at once, so
    // the names in the menu must stay as they are.
    QAction* item(const char* name) { return frame->DetailPop1->findChild<QAction*>(QLatin1String(name)); }

    // The key pressed in the rows grid, the cell editor closed first.
    void gridKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        ui::GridView* grid = frame->cxGDBTV_D1;
        if (QWidget* editor = cellEditor(grid))
            QTest::keyClick(editor, Qt::Key_Escape);
        grid->setFocus();
        QTest::keyClick(grid, key, modifiers);
        QApplication::processEvents();
    }

    // Runs the modal window's test once it is shown, then closes it; false when none was shown.
    template <class Dialog>
    bool whenShown(std::function<void(Dialog&)> check, const std::function<void()>& open) {
        bool shown = false;
        QTimer poll;
        poll.setInterval(20);
        // Looks every 20 ms for a modal window of the wanted type. A modal window of another type
        // is left alone, neither checked nor closed.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                shown = true;
                check(*dialog);
                dialog->reject();
            }
        });
        // Has to run before open(): a dialog with its own event loop keeps open() from returning
        // until this timer's reject() ends it.
        poll.start();
        open();
        // True at once when the check already ran inside open(). Otherwise a dialog shown late
        // gets another 500 ms, so a caller that expects false waits all of it.
        return QTest::qWaitFor([&] { return shown; }, 500);
    }
};

TEST_F(RowMenuTest, TheKeysOfTheMenuWorkInTheGrid) {
    typedRow(frame, "甲品", "2", "3");
    typedRow(frame, "乙品", "4", "5");
    // Set after the two typed rows, so that only rows added from here on take 0.8 as their
    // discount.
    frame->Pricing.discount = 0.8;
    frame->cxGDBTV_D1->setCurrentIndex(frame->cxGDBTV_D1->model()->index(1, 0));

    // Ctrl+I: a default row before the current one, its first cell opened.
    gridKey(Qt::Key_I, Qt::ControlModifier);
    const db::MemTable& rows = frame->FDM_Detail1;
    // Row 1 was current, so the new row takes index 1 and 乙品 moves to 2. Its quantity 1 and price
    // 0 are defaults, and its discount comes from the note's pricing, giving 1, 0.8, 1.
    EXPECT_EQ(column(rows, "name"), (QStringList{"甲品", "", "乙品"}));
    EXPECT_EQ(column(rows, "qty"), (QStringList{"2", "1", "4"}));
    EXPECT_EQ(column(rows, "price"), (QStringList{"3", "0", "5"}));
    EXPECT_EQ(column(rows, "disc"), (QStringList{"1", "0.8", "1"}));
    EXPECT_TRUE(cellEditor(frame->cxGDBTV_D1));
    EXPECT_EQ(frame->cxGDBTV_D1->currentIndex().row(), 1);
    EXPECT_EQ(frame->cxGDBTV_D1->currentIndex().column(), 0);

    // Ctrl+A appends.
    gridKey(Qt::Key_A, Qt::ControlModifier);
    // The row goes to the end, index 3, although row 1 was current, and becomes the current row
    // that the next Ctrl+D asks about.
    EXPECT_EQ(column(rows, "name"), (QStringList{"甲品", "", "乙品", ""}));
    EXPECT_EQ(frame->cxGDBTV_D1->currentIndex().row(), 3);

    // Ctrl+D deletes the current row after the question; No keeps it.
    messages.queueAnswer(ui::MessageAnswer::No);
    gridKey(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(rows.rowCount(), 4);
    // No answer is queued for this press and the row goes, so the recorder's own reply confirms. A
    // refusal has to be queued before each key that should be refused.
    gridKey(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(column(rows, "name"), (QStringList{"甲品", "", "乙品"}));

    // Ctrl+Alt+D deletes every row after the same question.
    messages.queueAnswer(ui::MessageAnswer::No);
    gridKey(Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(rows.rowCount(), 3);
    gridKey(Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(rows.isEmpty());
    // Two commands, each refused once and confirmed once, make four questions.
    EXPECT_EQ(messages.texts(), (QStringList{AskDelete, AskDelete, AskDelete, AskDelete}));

    // On an empty grid neither asks.
    messages.clear();
    gridKey(Qt::Key_D, Qt::ControlModifier);
    gridKey(Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(messages.texts(), QStringList{});
}

TEST_F(RowMenuTest, F2OpensTheBatchSelectionOverThisEditor) {
    QList<NoteDocument*> opened;
    // Stands in for the selection window and keeps the address of the note it is given, so the key
    // and the menu entry can be compared by identity.
    AppHooks.batchGoodsSelection = [&](NoteDocument& note, QWidget*) { opened << &note; };
    gridKey(Qt::Key_F2, Qt::NoModifier);
    item("N11")->trigger();
    // The lambda refers to a local list while AppHooks is global, so it must be dropped before the
    // test returns.
    AppHooks = {};
    EXPECT_EQ(opened, (QList<NoteDocument*>{&frame->Note(), &frame->Note()}));
}

TEST_F(RowMenuTest, TheShippingTextOnTheClipboardIsTheNotes) {
    CompanyLinkman = QStringLiteral("李四");
    CompanyPhone = QStringLiteral("020-1234");
    CompanyAddress = QStringLiteral("西路2号");
    pickCustomer(frame, "zswj");
    pickGoodsRow(frame, "CP0001");
    typedRow(frame, "手写品", "2.5", "4");
    frame->Edit2->setCurrentText(QStringLiteral("加急"));
    // Old text is put there first, so the comparison below can pass only if the command replaced
    // it.
    QApplication::clipboard()->setText(QStringLiteral("旧内容"));

    item("N8")->trigger();
    const QString stars(50, u'*');
    const QString dashes(50, u'-');
    // The comparison is exact, down to the half-width colons in the sender's lines and the
    // full-width ones elsewhere. The picked goods give "螺丝 M1 X 1个". The typed row has neither the
    // M1 nor the 个 part, which leaves two spaces before X and nothing after 2.5.
    const QStringList expected = {dashes,
                                  stars,
                                  "【发件人姓名】:李四",
                                  "【发件人电话】:020-1234",
                                  "【发件人地址】:西路2号",
                                  stars,
                                  "【客户名称】：张三五金",
                                  "【收件人姓名】：张三",
                                  "【收件人电话】：13900000001",
                                  "【收件人地址】：东路1号",
                                  stars,
                                  "【发货明细】：",
                                  "{",
                                  "      #1、螺丝 M1 X 1个;",
                                  "      #2、手写品  X 2.5;",
                                  "}",
                                  stars,
                                  "",
                                  "【备注】：加急",
                                  "",
                                  stars,
                                  dashes};
    EXPECT_EQ(QApplication::clipboard()->text(), expected.join("\r\n"));
    EXPECT_EQ(messages.texts(), QStringList{"导出成功！"});

    // Without rows the braces stand together.
    frame->N13Click();
    EXPECT_TRUE(frame->BuildShippingInfoText().contains("【发货明细】：\r\n{\r\n}\r\n"));
    // These are globals that later tests in the same process would read. The checks above are
    // EXPECTs, which do not leave the test early, so a mismatch there still reaches this clean-up.
    CompanyLinkman.clear();
    CompanyPhone.clear();
    CompanyAddress.clear();
}

TEST_F(RowMenuTest, TheRowsExportUnderTheWindowsCaption) {
    typedRow(frame, "甲品", "2", "3");
    QTemporaryDir out;
    QString proposed;
    // Answers in place of the save dialog: it notes the proposed name and sends the export into
    // the temporary folder.
    const auto previous = ui::setSaveFileHandler([&](const ui::SaveFileRequest& request) {
        proposed = request.fileName;
        return ui::SaveFileAnswer{out.filePath("rows.txt"), 3};
    });
    item("N7")->trigger();
    // Put back before the checks, because an ASSERT below could leave the test while the handler
    // still refers to its locals.
    ui::setSaveFileHandler(previous);
    EXPECT_TRUE(proposed.startsWith("送货开单_")) << proposed.toStdString();
    // Fixes only the length of what follows the prefix, 14 characters, since their content is not
    // compared.
    EXPECT_EQ(proposed.size(), QStringLiteral("送货开单_").size() + 14);
    QFile file(out.filePath("rows.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains("甲品"));
    EXPECT_TRUE(messages.lastText().startsWith("导出成功！"));
}

TEST_F(RowMenuTest, TheColumnConfigurationIsTheRowsGridsAndACancelKeepsTheRows) {
    typedRow(frame, "甲品", "2", "3");
    QString gridName;
    // whenShown() closes the dialog with reject(), which is the cancel whose effect on the rows is
    // checked next.
    EXPECT_TRUE(whenShown<TFrm_Clt_GridCfg>([&](TFrm_Clt_GridCfg& d) { gridName = d.GridName; },
                                            [&] { item("N1")->trigger(); }));
    EXPECT_EQ(gridName, "单据查询明细1");
    waitReady(frame);
    EXPECT_EQ(column(frame->FDM_Detail1, "name"), QStringList{"甲品"});

    // Without the right the dialog does not open.
    CurrentRoleText = QStringLiteral("其他权限");
    // With another role the listed codes decide, and without the needed one the same menu entry
    // ends in the refusal text instead of the dialog.
    CurrentRightCodes = QStringLiteral("0101002,0101003");
    EXPECT_FALSE(whenShown<TFrm_Clt_GridCfg>([](TFrm_Clt_GridCfg&) {}, [&] { item("N1")->trigger(); }));
    EXPECT_EQ(messages.lastText(), RefusalText("表格列配置", "新增"));
}

TEST_F(RowMenuTest, TheButtonDropsTheMenuBelowIt) {
    QTest::mouseClick(frame->SpdOperator, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->DetailPop1->isVisible(); }, 2000));
    // A popup's pos() is in screen coordinates, so the button's lower left corner is mapped to the
    // screen before comparing.
    EXPECT_EQ(frame->DetailPop1->pos(),
              frame->SpdOperator->mapToGlobal(QPoint(0, frame->SpdOperator->height())));
    frame->DetailPop1->hide();
}

TEST_F(RowMenuTest, TheLabelOpensTheCalculationHelp) {
    EXPECT_TRUE(whenShown<TFrm_Clt_ShowMyDefineCalc>(
        [](TFrm_Clt_ShowMyDefineCalc&) {}, [&] { QTest::mouseClick(frame->Label10, Qt::LeftButton); }));
}

class LockedRowMenuTest : public EditorFixture {};

TEST_F(LockedRowMenuTest, ALockedNoteOffersOnlyHistoryExportAndShippingText) {
    storeNote(7, "SH-007");
    // Voiding is what locks the note, so it comes before the window opens and loads it. The empty
    // result means the change was accepted.
    ASSERT_EQ(ChangeSaleBillState(0, NoteAction::Void, 7), "");
    auto window = std::make_unique<TFrm_AA_ModalEdit1>();
    window->SaleId = 7;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TFrm_SS_SaleInfo1* frame = window->BillFrame;
    ASSERT_TRUE(frame);
    waitReady(frame);
    QStringList enabled;
    // Separators are actions too and would add entries of their own to the list, so they are
    // skipped.
    for (QAction* a : frame->DetailPop1->actions())
        if (!a->isSeparator() && a->isEnabled())
            enabled << a->objectName();
    EXPECT_EQ(enabled, (QStringList{"N12", "N7", "N8"}));
    frame->cxGDBTV_D1->setFocus();
    QTest::keyClick(frame->cxGDBTV_D1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(frame->cxGDBTV_D1, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    // The stored note's single row shows that neither key worked: Ctrl+A would have made it 2 and
    // Ctrl+Alt+D 0.
    EXPECT_EQ(frame->FDM_Detail1.rowCount(), 1);
    EXPECT_EQ(messages.texts(), QStringList{});
    window->close();
    WaitForWorkers();
}

} // namespace
