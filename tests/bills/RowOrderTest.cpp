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
    // Ctrl+I: a row before the current one; its name is given as the pop-up would give it.
    QTest::keyClick(grid, Qt::Key_I, Qt::ControlModifier);
    if (QWidget* editor = cellEditor(grid))
        QTest::keyClick(editor, Qt::Key_Escape);
    db::MemTable& lines = frame->FDM_Detail1;
    ASSERT_TRUE(lines.moveTo(1));
    ASSERT_TRUE(lines.edit());
    lines.setValue("name", QStringLiteral("插入品"));
    ASSERT_TRUE(lines.post());
    ASSERT_EQ(column(lines, "name"), (QStringList{"甲品", "插入品", "乙品", "丙品"}));

    save(frame);
    EXPECT_EQ(messages.texts(), QStringList{});
    EXPECT_EQ(rows("select name from ss_saledetail order by saledetailid"),
              (QStringList{"甲品", "插入品", "乙品", "丙品"}));
}

} // namespace
