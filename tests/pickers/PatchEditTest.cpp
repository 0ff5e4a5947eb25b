/*
 * Checks the batch-update dialog, which offers a list of values for a numbered kind and reports
 * the chosen one. The negative kinds used here have fixed entries, while kinds 2 and 8 load the
 * active names of a code table in the background. Confirming sets OkFlag and fills the chosen
 * value, text and name column; cancelling leaves OkFlag false. One test goes through AskPatchValue
 * and its modal loop, the others show the dialog directly.
 */
#include "PickerHost.h"

#include "shell/AA_PatchEdit1.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

class PatchEditTest : public kvxtest::PickerFixture {
protected:
    std::unique_ptr<TFrm_AA_PatchEdit1> dialog;

    void open(int kind) {
        // Destroys the dialog of an earlier call, so one test can open two in turn.
        dialog = std::make_unique<TFrm_AA_PatchEdit1>();
        // Set before show(), as no later call here tells the dialog which list to offer.
        dialog->Kind = kind;
        dialog->show();
        ASSERT_TRUE(QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 5000));
        // A worker may have ended while its result still waits in the event queue; this lets the
        // result reach the dialog.
        QApplication::processEvents();
    }
    QStringList entries() const {
        QStringList texts;
        for (int i = 0; i < dialog->BoxGoodsFlag->count(); ++i)
            texts << dialog->BoxGoodsFlag->itemText(i);
        return texts;
    }
};

struct FixedCase {
    const char* name;
    int kind;
    QString label;
    QString preselected;
    int entries;
};

class FixedKinds : public PatchEditTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedKinds, openWithTheirEntryPreselected) {
    open(GetParam().kind);
    EXPECT_EQ(dialog->windowTitle(), "批量更新");
    EXPECT_EQ(dialog->Label4->text(), GetParam().label);
    EXPECT_EQ(dialog->BoxGoodsFlag->currentText(), GetParam().preselected);
    EXPECT_EQ(dialog->BoxGoodsFlag->count(), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(, FixedKinds,
                         ::testing::Values(FixedCase{"goodsFlag", -10, "更新产品停用标志为：", "停用", 2},
                                           FixedCase{"customerFlag", -11, "更新客户停用标志为：", "停用", 2},
                                           FixedCase{"pricePolicy", -12, "更新客户使用价格为：", "单价1", 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PatchEditTest, aCodeListOffersAnEmptyEntryAndItsActiveNamesInOrder) {
    // The ids run against the expected order: 箱 has 2 and 个 has 4, yet 个 is listed first, so the
    // list does not follow the key. 吨 is left out because of its useflag 1.
    exec("insert into aa_unit(unitid,name,useflag) values(2,'箱',0),(4,'个',0),(6,'吨',1)");
    open(2);
    EXPECT_EQ(dialog->Label4->text(), "更新产品单位为：");
    EXPECT_EQ(entries(), (QStringList{"", "个", "箱"}));
    EXPECT_EQ(dialog->BoxGoodsFlag->currentIndex(), 0);
    EXPECT_TRUE(dialog->isEnabled());
}

TEST_F(PatchEditTest, theChosenValueReachesTheCaller) {
    exec("insert into aa_carea(careaid,name,useflag) values(7,'华东',0)");
    // AskPatchValue blocks until the dialog closes, so the user's part is queued beforehand and
    // runs inside the modal loop.
    QTimer::singleShot(0, [] {
        auto* shown = qobject_cast<TFrm_AA_PatchEdit1*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return RunningWorkerCount() == 0 && shown->isEnabled(); }, 5000));
        // Entry 0 is the empty one, so the only area, 华东, stands at 1.
        shown->BoxGoodsFlag->setCurrentIndex(1);
        QTest::keyClick(shown->BoxGoodsFlag, Qt::Key_Return);
        EXPECT_TRUE(shown->BitBtn2->hasFocus());
        shown->BitBtn2->click();
        // Ends the modal loop even if the click did not close the dialog; AskPatchValue would not
        // return otherwise. A choice already confirmed must survive this call.
        shown->reject();
    });
    const PatchChoice choice = AskPatchValue(nullptr, 8);
    EXPECT_TRUE(choice.chosen());
    // The value is the key careaid, 7, and not the list position, 1.
    EXPECT_EQ(choice.value, 7);
    EXPECT_EQ(choice.text, "华东");
    EXPECT_EQ(choice.nameColumn, "carea_name");
}

TEST_F(PatchEditTest, aFixedEntryGivesItsNumber) {
    open(-12);
    dialog->BoxGoodsFlag->setCurrentIndex(7);
    dialog->BitBtn2->click();
    EXPECT_TRUE(dialog->OkFlag);
    // For this fixed list the number equals the position: entry 7 gives 7. No table stands behind
    // it, so there is no name column.
    EXPECT_EQ(dialog->ChosenValue, 7);
    EXPECT_EQ(dialog->ChosenText, "客户产品价格");
    EXPECT_TRUE(dialog->NameColumn.isEmpty());
}

TEST_F(PatchEditTest, confirmingTheEmptyEntryChoosesTheEmptyValue) {
    exec("insert into aa_unit(unitid,name,useflag) values(2,'箱',0)");
    open(2);
    dialog->BitBtn2->click();
    // Only OkFlag tells a confirmed empty value from a cancelled dialog, since 0 and an empty text
    // could mean either.
    EXPECT_TRUE(dialog->OkFlag);
    EXPECT_EQ(dialog->ChosenValue, 0);
    EXPECT_EQ(dialog->ChosenText, "");
    EXPECT_EQ(dialog->NameColumn, "unit_name");
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(PatchEditTest, cancelAndEscapeChooseNothing) {
    open(-10);
    dialog->BitBtn3->click();
    EXPECT_FALSE(dialog->OkFlag);
    open(-11);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->OkFlag);
    EXPECT_FALSE(dialog->isVisible());
}

} // namespace
