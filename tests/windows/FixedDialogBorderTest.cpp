// The dialogs with a fixed border and only a close button, made as the program makes them over its main
// window: no minimise or maximise button on any desktop, a close button that closes them, and the client
// area of their design, which cannot be resized.
#include "RunningProgram.h"

#include "admin/Clt_BakCfg.h"
#include "admin/Clt_MyCfg.h"
#include "admin/Clt_RestoreFile.h"
#include "admin/Clt_UserChangePWD.h"
#include "bills/Clt_ScanBarcode1.h"
#include "bills/Clt_ShowMyDefineCalc.h"
#include "goods/AA_GoodsEdit1.h"
#include "masterdata/AA_BaseEdit1.h"
#include "masterdata/AA_CompanyEdit1.h"
#include "masterdata/AA_StaffEdit1.h"
#include "masterdata/Clt_DepartmentEdit1.h"
#include "masterdata/DictionaryKinds.h"
#include "printing/Clt_FrxExport1.h"
#include "printing/PR_PrintCfgEdit1.h"
#include "queries/Clt_SendActMail.h"
#include "shell/AA_PatchEdit1.h"
#include "shell/About.h"
#include "shell/Clt_ShowBillInfo.h"
#include "shell/Clt_TreeEdit1.h"
#include "shell/Main.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

// One row of the table below. It is an aggregate filled by position, so the order of the fields is
// the order in each row, and a row that leaves out the last value gets mayGrow false.
struct FixedDialogCase {
    const char* name;
    // Makes the dialog only when the test calls it: the table is filled before main() runs, when
    // no QApplication exists yet and no widget may be made.
    std::function<QDialog*(QWidget* owner)> make;
    QSize clientSize;     // of the design
    bool mayGrow = false; // the staff editor grows to hold its whole rights grid
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct; without it a failure would print the case as raw bytes.
void PrintTo(const FixedDialogCase& c, std::ostream* out) {
    *out << c.name;
}

// Dialog cannot be deduced and is named at each use. It needs a constructor callable with the
// owner alone; a dialog that takes more gets a lambda of its own in the table, as codeListEntry
// does.
template <typename Dialog> std::function<QDialog*(QWidget*)> made() {
    return [](QWidget* owner) { return new Dialog(owner); };
}

class FixedDialogBorder : public kvxtest::RunningProgram,
                          public ::testing::WithParamInterface<FixedDialogCase> {};

TEST_P(FixedDialogBorder, hasOnlyACloseButtonAndAFixedSize) {
    const FixedDialogCase& c = GetParam();
    // A QPointer, because closing may destroy the dialog: it then turns null instead of dangling,
    // which the wait and the delete at the end rely on.
    QPointer<QDialog> dialog(c.make(main));
    ASSERT_NE(dialog, nullptr);
    const Qt::WindowFlags flags = dialog->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // The window manager draws no title bar, so it adds no buttons of its own: the close button is the
    // dialog's own.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());

    dialog->show();
    // The sizes and the button's visibility are read only once the dialog is on the screen; a
    // child of a hidden window never counts as visible.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    auto* caption = dialog->findChild<QLabel*>(QStringLiteral("CaptionBar"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), dialog->windowTitle());
    EXPECT_FALSE(dialog->windowTitle().isEmpty());
    // The caption lies inside the dialog, so its height is taken off: "about" has to be 546 wide
    // and 358 plus the caption's height tall.
    const QSize client(dialog->width(), dialog->height() - caption->height());
    // expandedTo takes the larger width and the larger height, so the result equals client only if
    // neither is below the design. For 844 x 521, a client of 900 x 600 passes, while 900 x 500
    // becomes 900 x 521 and fails.
    if (c.mayGrow)
        EXPECT_EQ(client.expandedTo(c.clientSize), client);
    else
        EXPECT_EQ(client, c.clientSize);
    auto* close = caption->findChild<QToolButton*>(QStringLiteral("CaptionClose"));
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->isVisible());
    // topRight() is the button's last pixel column, not one past it. In a dialog 546 wide it has
    // to be 542, which leaves columns 543 to 545 free.
    EXPECT_EQ(close->mapTo(dialog, close->rect().topRight()).x(), dialog->width() - 4)
        << "at the right end of the caption";
    kvxtest::settled(dialog);
    QTest::mouseClick(close, Qt::LeftButton);
    // The pointer is tested first, as the dialog may be hidden or already gone by then.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }, 5000));
    // Deletes a dialog that was only hidden; if closing destroyed it, data() is null and nothing
    // happens.
    delete dialog.data();
}

const FixedDialogCase FixedDialogCases[] = {
    {"about", made<TFrm_About>(), {546, 358}},
    {"statementMail", made<TFrm_Clt_SendActMail>(), {394, 523}},
    {"mySettings", made<TFrm_Clt_MyCfg>(), {347, 243}},
    {"password", made<TFrm_Clt_UserChangePWD>(), {347, 243}},
    {"barcodeScan", made<TFrm_Clt_ScanBarcode1>(), {724, 331}},
    {"backupSettings", made<TFrm_Clt_BakCfg>(), {394, 621}},
    {"restore", made<TFrm_Clt_RestoreFile>(), {494, 571}},
    {"categoryEditor", made<TFrm_Clt_TreeEdit1>(), {347, 138}},
    {"batchUpdate", made<TFrm_AA_PatchEdit1>(), {347, 165}},
    {"printImageExport", made<TFrm_Clt_FrxExport1>(), {488, 282}},
    {"printStyle", made<TFrm_PR_PrintCfgEdit1>(), {347, 396}},
    {"failedRecords", made<TFrm_Clt_ShowBillInfo>(), {444, 288}},
    {"calculationHelp", made<TFrm_Clt_ShowMyDefineCalc>(), {972, 696}},
    {"customerEditor", made<TFrm_AA_CompanyEdit1>(), {844, 521}},
    {"goodsEditor", made<TFrm_AA_GoodsEdit1>(), {844, 521}},
    {"staffEditor", made<TFrm_AA_StaffEdit1>(), {844, 521}, true},
    {"departmentEditor", made<TFrm_Clt_DepartmentEdit1>(), {520, 235}},
    {"codeListEntry",
     [](QWidget* owner) { return new TFrm_AA_BaseEdit1(DictionaryKinds().first(), owner); },
     {460, 150}},
};

// The empty first argument leaves the suite without a prefix, so a test is called
// FixedDialogBorder.hasOnlyACloseButtonAndAFixedSize/about.
INSTANTIATE_TEST_SUITE_P(, FixedDialogBorder, ::testing::ValuesIn(FixedDialogCases),
                         [](const ::testing::TestParamInfo<FixedDialogCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // no name twice, which binds the names in the table.
                             return info.param.name;
                         });

} // namespace
