/*
 * Tests MemTable by itself, with no database: typed fields, storage of values, the cursor, and the
 * cycle in which append(), insert() or edit() opens a row, setValue() fills it, and post() keeps
 * it or cancel() drops it. Most tests open the same six fields with openRows() and fill them with
 * appendRow(). Values are then read back by row and field, or by field name from the current row.
 */
#include "platform/db/MemTable.h"
#include "platform/db/DbError.h"

#include <gtest/gtest.h>

using db::FieldType;
using db::MemTable;
using db::RowStatus;
using db::TableState;

namespace {

void openRows(MemTable& t) {
    t.open({{"id", FieldType::Integer},
            {"name", FieldType::Text},
            {"price", FieldType::Number},
            {"day", FieldType::Date},
            {"stamp", FieldType::DateTime},
            {"flag", FieldType::Boolean}});
}

// Leaves the table in Browse with the cursor on the new row; the fields other than id and name
// stay null.
void appendRow(MemTable& t, qint64 id, const QString& name) {
    ASSERT_TRUE(t.append());
    t.setValue("id", id);
    t.setValue("name", name);
    ASSERT_TRUE(t.post());
}

// Reads by row number, so the cursor does not move and a pending edit is not posted by looking.
QStringList names(const MemTable& t) {
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << t.value(r, t.fieldIndex("name")).toString();
    return out;
}

} // namespace

TEST(MemTable, FieldsKeepTheirTypesAndConvertWhatTheyAreGiven) {
    MemTable t;
    openRows(t);
    ASSERT_TRUE(t.append());
    // The name is matched without regard to case, and the text becomes a 64-bit integer, as the
    // typeId check below shows.
    t.setValue("ID", "42");
    t.setValue("price", "12.34");
    t.setValue("day", "2025-03-09");
    t.setValue("stamp", QDateTime(QDate(2025, 3, 9), QTime(8, 5, 7)));
    t.setValue("flag", 1);
    t.setValue("name", QVariant());
    ASSERT_TRUE(t.post());

    EXPECT_EQ(t.value("id").typeId(), QMetaType::LongLong);
    EXPECT_EQ(t.integer("id"), 42);
    EXPECT_DOUBLE_EQ(t.number("price"), 12.34);
    EXPECT_EQ(t.date("day"), QDate(2025, 3, 9));
    EXPECT_EQ(t.text("stamp"), "2025-03-09 08:05:07");
    EXPECT_TRUE(t.boolean("flag"));
    EXPECT_TRUE(t.isNull("name"));
}

TEST(MemTable, ValuesAFieldCannotTakeAreRefused) {
    MemTable t;
    openRows(t);
    ASSERT_TRUE(t.append());
    EXPECT_THROW(t.setValue("id", "abc"), db::DbError);
    EXPECT_THROW(t.setValue("day", "2025-13-01"), db::DbError);
    EXPECT_THROW(t.setValue("nosuchfield", 1), db::DbError);
    // An empty text is no error for a date but means null. The row is still open for values after
    // the three refusals above.
    t.setValue("day", "");
    EXPECT_TRUE(t.isNull("day"));
}

TEST(MemTable, SettingAValueOutsideEditOrInsertIsRefused) {
    MemTable t;
    openRows(t);
    appendRow(t, 1, "a");
    EXPECT_EQ(t.state(), TableState::Browse);
    EXPECT_THROW(t.setValue("name", "b"), db::DbError);
}

TEST(MemTable, NumbersKeepEveryDigitWhateverTheirSize) {
    // The whole numbers lie around the limits of a signed byte, and the last value differs from
    // 24.68 only in its final digits, so any rounding or narrowing on the way would show.
    const double values[] = {0.0,   -0.0,   1.0,       -128.0, 127.0, 128.0,
                             12.34, -99.99, 1.0 / 3.0, 2.5e7,  1e300, 24.680000000000003};
    MemTable t;
    t.open({{"v", FieldType::Number}});
    for (double v : values) {
        ASSERT_TRUE(t.append());
        t.setValue(0, v);
        ASSERT_TRUE(t.post());
    }
    for (int r = 0; r < t.rowCount(); ++r) {
        const double got = t.value(r, 0).toDouble();
        EXPECT_EQ(got, values[r]) << r;
        // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(got), std::signbit(values[r])) << r;
    }
}

TEST(MemTable, WholeNumbersKeepTheirValueAcrossWidths) {
    // The values pass the signed 8-, 16- and 32-bit limits in turn: -129, 40000 and 2147483648
    // each no longer fit the size before. All rows are read only after the last is stored, so the
    // early ones must survive the later ones.
    const qint64 values[] = {
        0, -1, 127, -129, 40000, -2147483648LL, 2147483648LL, std::numeric_limits<qint64>::max()};
    MemTable t;
    t.open({{"v", FieldType::Integer}});
    for (qint64 v : values) {
        ASSERT_TRUE(t.append());
        t.setValue(0, v);
        ASSERT_TRUE(t.post());
    }
    for (int r = 0; r < t.rowCount(); ++r)
        EXPECT_EQ(t.value(r, 0).toLongLong(), values[r]);
}

TEST(MemTable, ValuesSurviveGrowingAndWideningAcrossChunks) {
    constexpr int Rows = 9000;
    // Small numbers from 0 to 99 with a null in every seventh row, and a single 1e300 at row 5000,
    // long after many small values are stored.
    auto number = [](int r) {
        return r % 7 == 0 ? QVariant() : r == 5000 ? QVariant(1e300) : QVariant(r % 100);
    };
    // Up to row 4200 a value is its row number; from there it is a million times that, so row 4201
    // holds 4201000000, beyond a signed 32-bit integer. Every fifth row is null.
    auto whole = [](int r) {
        return r % 5 == 0 ? QVariant() : QVariant(qlonglong(r) * (r > 4200 ? 1000000 : 1));
    };
    MemTable t;
    t.open({{"n", FieldType::Number}, {"i", FieldType::Integer}});
    for (int r = 0; r < Rows; ++r) {
        ASSERT_TRUE(t.append());
        t.setValue(0, number(r));
        t.setValue(1, whole(r));
        ASSERT_TRUE(t.post());
    }
    for (int r = 0; r < Rows; ++r) {
        // number() gives an int for the small values while the field gives back a double, so the
        // expected value is converted first.
        ASSERT_EQ(t.value(r, 0), number(r).isNull() ? QVariant() : QVariant(number(r).toDouble())) << r;
        ASSERT_EQ(t.value(r, 1), whole(r)) << r;
    }
}

TEST(MemTable, TextsOfAnyLengthComeBackAsStored) {
    const QString values[] = {"", "a", "壹", "abc", "abcd", "客户名称", QString(3'000'000, QChar(u'长'))};
    MemTable t;
    t.open({{"v", FieldType::Text}});
    for (const QString& v : values) {
        ASSERT_TRUE(t.append());
        t.setValue(0, v);
        ASSERT_TRUE(t.post());
    }
    for (int r = 0; r < t.rowCount(); ++r) {
        // An empty text stays an empty text here; it does not turn into null as it does for a
        // date.
        EXPECT_FALSE(t.isNull(r, 0));
        EXPECT_EQ(t.value(r, 0).toString(), values[r]);
    }
}

TEST(MemTable, InsertPutsTheRowBeforeTheCurrentOneAndAppendAtTheEnd) {
    MemTable t;
    openRows(t);
    appendRow(t, 1, "a");
    appendRow(t, 3, "c");
    ASSERT_TRUE(t.moveTo(1));
    // The cursor is on "c" in row 1; the new row takes that place and "c" moves to row 2.
    ASSERT_TRUE(t.insert());
    EXPECT_EQ(t.currentRow(), 1);
    t.setValue("name", "b");
    ASSERT_TRUE(t.post());
    appendRow(t, 4, "d");
    EXPECT_EQ(names(t), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(t.currentRow(), 3);
}

TEST(MemTable, CancelDropsANewRowAndRestoresAnEditedOne) {
    MemTable t;
    openRows(t);
    appendRow(t, 1, "a");
    ASSERT_TRUE(t.append());
    t.setValue("name", "dropped");
    // The appended row had taken the cursor to row 1; dropping it brings the cursor back to "a".
    t.cancel();
    EXPECT_EQ(names(t), QStringList({"a"}));
    EXPECT_EQ(t.currentRow(), 0);

    ASSERT_TRUE(t.edit());
    t.setValue("name", "changed");
    // A pending value can be read before it is posted, and cancel() then brings the old one back.
    EXPECT_EQ(t.text("name"), "changed");
    t.cancel();
    EXPECT_EQ(t.text("name"), "a");
    EXPECT_EQ(t.state(), TableState::Browse);
}

TEST(MemTable, MovingTheCursorPostsAPendingEdit) {
    MemTable t;
    openRows(t);
    appendRow(t, 1, "a");
    appendRow(t, 2, "b");
    ASSERT_TRUE(t.first());
    ASSERT_TRUE(t.edit());
    t.setValue("name", "A");
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.state(), TableState::Browse);
    EXPECT_EQ(names(t), QStringList({"A", "b"}));
    // There is no row after the last, so next() reports false and the cursor stays where it is.
    EXPECT_FALSE(t.next());
    EXPECT_EQ(t.currentRow(), 1);
}

TEST(MemTable, EditOnAnEmptyTableInserts) {
    MemTable t;
    openRows(t);
    // With no row to edit, edit() adds one, and that row counts in rowCount() before it is posted.
    ASSERT_TRUE(t.edit());
    EXPECT_EQ(t.state(), TableState::Insert);
    EXPECT_EQ(t.rowCount(), 1);
}

TEST(MemTable, BeforePostCanComputeValuesOrRefuseThePost) {
    MemTable t;
    t.open({{"qty", FieldType::Number}, {"price", FieldType::Number}, {"amt", FieldType::Number}});
    // The first post fails because qty is null, but the row stays in Insert with its price of 2.5.
    // Once qty is 4, the second post computes an amt of 10 and goes through.
    t.setBeforePost([](MemTable& m) {
        if (m.isNull("qty"))
            return false;
        m.setValue("amt", m.number("qty") * m.number("price"));
        return true;
    });
    ASSERT_TRUE(t.append());
    t.setValue("price", 2.5);
    EXPECT_FALSE(t.post());
    EXPECT_EQ(t.state(), TableState::Insert);
    EXPECT_FALSE(t.append()); // the refused row stays pending
    t.setValue("qty", 4);
    EXPECT_TRUE(t.post());
    EXPECT_DOUBLE_EQ(t.number("amt"), 10.0);
    EXPECT_EQ(t.rowCount(), 1);
}

TEST(MemTable, LocateFindsTextWithoutRegardToCase) {
    MemTable t;
    openRows(t);
    appendRow(t, 1, "Alpha");
    appendRow(t, 2, "beta 100%");
    appendRow(t, 3, "O'Brien");
    // Field name and text are compared without regard to case, but the whole value must match:
    // "beta" does not find "beta 100%". The quote and the percent sign stand for themselves.
    EXPECT_TRUE(t.locate("NAME", "o'brien"));
    EXPECT_EQ(t.currentRow(), 2);
    EXPECT_TRUE(t.locate("name", "BETA 100%"));
    EXPECT_EQ(t.currentRow(), 1);
    EXPECT_TRUE(t.locate("id", "1"));
    EXPECT_EQ(t.currentRow(), 0);
    EXPECT_FALSE(t.locate("name", "beta"));
    // A text that cannot be an id is simply not found, where setValue() would throw. A failed
    // search leaves the cursor alone.
    EXPECT_FALSE(t.locate("id", "x"));
    EXPECT_EQ(t.currentRow(), 0);
}

TEST(MemTable, RemoveKeepsTheCursorOnTheNextRow) {
    MemTable t;
    openRows(t);
    appendRow(t, 1, "a");
    appendRow(t, 2, "b");
    appendRow(t, 3, "c");
    ASSERT_TRUE(t.moveTo(1));
    // Removing "b" moves "c" up to row 1, under the cursor. Removing "c", the last row, sets the
    // cursor back to 0, and removing "a" leaves -1.
    t.remove();
    EXPECT_EQ(names(t), QStringList({"a", "c"}));
    EXPECT_EQ(t.currentRow(), 1);
    t.remove();
    EXPECT_EQ(t.currentRow(), 0);
    t.remove();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ(t.currentRow(), -1);
    // On an empty table remove() does nothing and does not throw.
    t.remove();
}

TEST(MemTable, FieldsWithTheSameNameAreTold) {
    MemTable t;
    // Names differing only in case clash, as lookups ignore case. The first keeps its name; the
    // later ones get a number but keep their own spelling.
    t.open({{"name", FieldType::Text}, {"NAME", FieldType::Text}, {"name", FieldType::Integer}});
    EXPECT_EQ(t.field(0).name, "name");
    EXPECT_EQ(t.field(1).name, "NAME_1");
    EXPECT_EQ(t.field(2).name, "name_2");
}

TEST(MemTable, ReadOnlyFieldsRefuseValues) {
    MemTable t;
    openRows(t);
    t.setFieldsReadOnly(true);
    // Read-only fields refuse values, not rows: the append succeeds, and the pending row takes a
    // value once the flag is lifted.
    ASSERT_TRUE(t.append());
    EXPECT_THROW(t.setValue("name", "x"), db::DbError);
    t.setFieldsReadOnly(false);
    EXPECT_NO_THROW(t.setValue("name", "x"));
}

TEST(MemTable, ClosingDropsEverything) {
    MemTable t;
    openRows(t);
    appendRow(t, 1, "a");
    t.close();
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(t.rowCount(), 0);
    EXPECT_EQ(t.fieldCount(), 0);
    EXPECT_FALSE(t.hasChanges());
    // A closed table throws here, whereas a row refused by the hook only makes append() return
    // false.
    EXPECT_THROW(t.append(), db::DbError);
}

// Opening again with the fields the table has keeps them but nothing of the rows; other fields replace them.
TEST(MemTable, OpeningAgainStartsEmptyWithTheFieldsGiven) {
    MemTable t;
    openRows(t);
    appendRow(t, 1, "a");
    appendRow(t, 2, "b");
    ASSERT_TRUE(t.moveTo(0));
    ASSERT_TRUE(t.edit());
    t.setValue("price", 2.5);
    // Row 0 is still in edit with an unposted price of 2.5. Opening again throws that edit away,
    // and the price must not turn up in the new row 0 below.
    openRows(t);
    EXPECT_EQ(t.state(), TableState::Browse);
    EXPECT_EQ(t.rowCount(), 0);
    EXPECT_EQ(t.currentRow(), -1);
    EXPECT_FALSE(t.hasChanges());
    EXPECT_EQ(t.fieldCount(), 6);
    appendRow(t, 3, "c");
    EXPECT_EQ(names(t), QStringList{"c"});
    EXPECT_TRUE(t.value(0, t.fieldIndex("price")).isNull());
    EXPECT_EQ(t.changes().size(), 1);

    // The name id stays but its type changes from Integer to Text, and its place from 0 to 1.
    t.open({{"name", FieldType::Text}, {"id", FieldType::Text}});
    EXPECT_EQ(t.rowCount(), 0);
    ASSERT_EQ(t.fieldCount(), 2);
    EXPECT_EQ(t.field(1).type, FieldType::Text);
    EXPECT_EQ(t.fieldIndex("PRICE"), -1);
    EXPECT_EQ(t.fieldIndex("ID"), 1);
    t.setFieldsReadOnly(true);
    // The fields are the same as before, yet the read-only flag is not carried over.
    t.open({{"name", FieldType::Text}, {"id", FieldType::Text}});
    EXPECT_FALSE(t.field(0).readOnly);
}

TEST(MemTable, NewRowsAreLoggedAsInserted) {
    MemTable t;
    openRows(t);
    appendRow(t, 1, "a");
    EXPECT_EQ(t.rowStatus(0), RowStatus::Inserted);
    ASSERT_EQ(t.changes().size(), 1);
    EXPECT_EQ(t.changes().front().row, 0);
    // A new row has no earlier values, so its original is an invalid record and not one full of
    // nulls.
    EXPECT_FALSE(t.changes().front().original.isValid());
}
