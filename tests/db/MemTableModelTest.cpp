/*
 * Tests the Qt item model that shows a MemTable to views. The fixture opens a table of three
 * fields, puts the model on it and lets Qt's model tester watch the signals and indexes
 * throughout. The tests work from both sides: they change the table and count the model's signals,
 * or write through setData() and look at the table.
 */
#include "platform/db/MemTableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using db::FieldType;
using db::MemTable;
using db::MemTableModel;

namespace {

class Model : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the tester goes before the model it watches, and
    // the model before its table.
    MemTable table;
    std::unique_ptr<MemTableModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;

    void SetUp() override {
        table.open({{"name", FieldType::Text}, {"qty", FieldType::Number}, {"amt", FieldType::Number}});
        model = std::make_unique<MemTableModel>(&table);
        // In Fatal mode a breach of the item model's contract aborts the whole test program
        // instead of failing one test.
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    void add(const QString& name, double qty) {
        ASSERT_TRUE(table.append());
        table.setValue("name", name);
        table.setValue("qty", qty);
        ASSERT_TRUE(table.post());
    }
};

} // namespace

TEST_F(Model, ShowsFieldsAsColumnsAndRowsAsRows) {
    add("螺丝", 3);
    add("螺母", 4);
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "qty");
    EXPECT_EQ(model->data(model->index(1, 0)).toString(), "螺母");
    EXPECT_EQ(model->data(model->index(0, 1), Qt::EditRole).typeId(), QMetaType::Double);
    // Field names are found without regard to case.
    EXPECT_EQ(model->fieldColumn("AMT"), 2);
}

TEST_F(Model, FollowsInsertsRemovalsAndChangesOfTheTable) {
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    add("a", 1);
    add("c", 3);
    // Three rows come in, two from add() and one from insert(). Two go out: cancel() drops the
    // pending "b" and remove() deletes a posted row, so one is left.
    ASSERT_TRUE(table.moveTo(1));
    ASSERT_TRUE(table.insert());
    table.setValue("name", "b");
    table.cancel();
    table.remove();
    EXPECT_EQ(inserted.count(), 3);
    EXPECT_EQ(removed.count(), 2);
    // Only a lower bound, for the four values that the two add() calls set; further signals are
    // allowed.
    EXPECT_GE(changed.count(), 4);
    EXPECT_EQ(model->rowCount(), 1);
}

TEST_F(Model, EditingACellPostsTheRowThroughBeforePost) {
    // The hook may set values because the row is still being edited when it runs. A qty of 5 gives
    // an amt of 10, while -1 is refused here and "abc" is no number at all. Both make setData()
    // return false and undo the edit, leaving qty at 5 and the table in Browse.
    table.setBeforePost([](MemTable& t) {
        if (t.number("qty") < 0)
            return false;
        t.setValue("amt", t.number("qty") * 2);
        return true;
    });
    add("a", 1);
    EXPECT_TRUE(model->setData(model->index(0, 1), 5));
    EXPECT_DOUBLE_EQ(model->data(model->index(0, 2)).toDouble(), 10.0);
    EXPECT_FALSE(model->setData(model->index(0, 1), -1));
    EXPECT_FALSE(model->setData(model->index(0, 1), "abc"));
    EXPECT_DOUBLE_EQ(model->data(model->index(0, 1)).toDouble(), 5.0);
    EXPECT_EQ(table.state(), db::TableState::Browse);
}

TEST_F(Model, ReadOnlyFieldsAreNotEditable) {
    add("a", 1);
    // Set only after add(), which writes the name itself and would be refused by a read-only
    // field.
    table.setFieldReadOnly(0, true);
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(model->index(0, 0), "b"));
}

TEST_F(Model, ShowsNothingWhileSuspendedAndEverythingAfter) {
    add("a", 1);
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
    // Suspensions nest: after two of them the first resume still shows nothing. The two resets are
    // one for hiding the rows and one for showing all 101; the hundred rows added between send no
    // signal of their own.
    table.suspendViews();
    table.suspendViews();
    EXPECT_EQ(model->rowCount(), 0);
    for (int i = 0; i < 100; ++i)
        add("x", i);
    table.resumeViews();
    EXPECT_EQ(model->rowCount(), 0);
    table.resumeViews();
    EXPECT_EQ(model->rowCount(), 101);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(reset.count(), 2);
}

TEST_F(Model, AReloadIsOneReset) {
    add("a", 1);
    QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
    table.close();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model->rowCount(), 0);
}

// A table loaded apart hands its rows to the shown one: one reset, nothing left behind, each table keeping
// its own views and BeforePost.
TEST_F(Model, TakingTheRowsOfAnotherTableIsOneReset) {
    add("old", 1);
    int checks = 0;
    // This hook accepts every row and only counts. The final count of 1 comes from the edit of
    // "b", so taking the rows posts nothing.
    table.setBeforePost([&checks](MemTable&) { return ++checks > 0; });
    MemTable loaded;
    loaded.open({{"id", FieldType::Integer}, {"name", FieldType::Text}});
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_TRUE(loaded.append());
        // The pending row is already part of rowCount(), so the ids are 1, 2 and 3.
        loaded.setValue("id", loaded.rowCount());
        loaded.setValue("name", QString::fromLatin1(name));
        ASSERT_TRUE(loaded.post());
    }
    ASSERT_TRUE(loaded.moveTo(1));
    // The identity travels with the fields: the receiving table has it afterwards, and the emptied
    // one has another.
    const quint64 identity = loaded.fieldsIdentity();
    QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);

    table.take(loaded);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_FALSE(loaded.isActive());
    EXPECT_NE(loaded.fieldsIdentity(), identity);
    EXPECT_EQ(table.fieldsIdentity(), identity);
    ASSERT_EQ(model->columnCount(), 2);
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(2, 1).data().toString(), "c");
    EXPECT_EQ(table.currentRow(), 1);
    EXPECT_EQ(table.changes().size(), 3); // the appended rows, as they were logged
    ASSERT_TRUE(table.edit());
    table.setValue("name", "B");
    ASSERT_TRUE(table.post());
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(model->index(1, 1).data().toString(), "B");
    // The source is a table of its own again.
    loaded.open({{"v", FieldType::Integer}});
    // Rows added to the source now must not reach the model, which stays at three.
    ASSERT_TRUE(loaded.append());
    loaded.setValue("v", 7);
    ASSERT_TRUE(loaded.post());
    EXPECT_EQ(model->rowCount(), 3);
}

TEST_F(Model, ReportsTheCursor) {
    add("a", 1);
    add("b", 2);
    QSignalSpy current(model.get(), &MemTableModel::currentRowChanged);
    // The cursor stood on row 1 after the second add(), so this is a real move and gives exactly
    // one signal.
    ASSERT_TRUE(table.first());
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current.front().front().toInt(), 0);
}

TEST_F(Model, OutlivesItsTable) {
    // A table of its own on the heap, as the fixture's table cannot go before the fixture's model.
    auto other = std::make_unique<MemTable>();
    other->open({{"v", FieldType::Integer}});
    MemTableModel m(other.get());
    other.reset();
    EXPECT_EQ(m.table(), nullptr);
    EXPECT_EQ(m.rowCount(), 0);
}
