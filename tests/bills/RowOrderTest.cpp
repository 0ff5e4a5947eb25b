#include "NewNoteWindowFixture.h"

using namespace kvxtest;

namespace {

class RowOrderTest : public NewNoteWindowFixture {};

TEST_F(RowOrderTest, ARowInsertedBeforeTheSecondIsStoredAndReadBackSecond) {
    pickCustomer(frame, "zswj");
    typedRow(frame, "甲品", "1", "3");
    typedRow(frame, "乙品", "2", "4");
    typedRow(frame, "丙品", "3", "5");
    ui::GridView* grid = frame->cxGDBTV_D1;
    if (QWidget* editor = cellEditor(grid))
        QTest::keyClick(editor, Qt::Key_Escape);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 0));
    QTest::keyClick(grid, Qt::Key_I, Qt::ControlModifier);
    if (QWidget* editor = cellEditor(grid))
        QTest::keyClick(editor, Qt::Key_Escape);
    typeCells(frame, "name", {"插入品"});
    ASSERT_EQ(column(frame->FDM_Detail1, "name"), (QStringList{"甲品", "插入品", "乙品", "丙品"}));

    save(frame);
    EXPECT_EQ(messages.texts(), QStringList{});
    EXPECT_EQ(rows("select name from ss_saledetail order by saledetailid"),
              (QStringList{"甲品", "插入品", "乙品", "丙品"}));
}

} // namespace
