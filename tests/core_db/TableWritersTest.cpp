/*
 * Runs InsertTableRow, UpdateTableRows, DeleteTableRows and EnsureLookupName on a database and
 * checks the returned message, the stored rows, the key counters in xt_tablekey and the error log.
 * The three row writers answer with an empty string on success and with a message otherwise. A
 * refusal, such as a duplicate, writes no log line, while a failure rolls back and logs under
 * A_10001 for inserts, A_10002 for updates and A_10003 for deletes. Rows asked back arrive in a
 * MemTable shared by the calls of one test.
 */
#include "CoreDbFixture.h"

using db::MemTable;

namespace {

class Writers : public CoreDbFixture {
protected:
    // Stays inactive until a call reads a row back into it, so its state also shows whether a call
    // got that far.
    MemTable target;

    // An empty duplicate condition is replaced here by a comparison of the name, so a test that
    // needs a truly empty one must call InsertTableRow itself.
    QString insertUnit(const QString& name, const SqlCondition& duplicate = {}) {
        return InsertTableRow(ReadBack::Yes, &target, "aa_unit", {{"name", name}, {"namecode", "X"}},
                              duplicate.isEmpty() ? SqlCondition("name=?", {name}) : duplicate, "单位名称",
                              "unitid", CodeColumn::AsGiven, 0, "aa_unit", "unitid,name,namecode");
    }

    qint64 maxKey(const QString& table) {
        return count("select maxkey from xt_tablekey where tablename=?", {table});
    }
};

// Texts that would change a statement if they were spliced into it.
const QString Hostile[] = {
    "O'Brien",         "100%",
    "a_b\\c",          "x'); delete from aa_unit; --",
    "' or '1'='1",     "select * from aa_staff",
    "\"quoted\" name",
};

} // namespace

TEST_F(Writers, InsertTakesANewKeyAndReadsTheRowBack) {
    EXPECT_EQ(insertUnit("箱"), "");
    EXPECT_EQ(insertUnit("个"), "");
    EXPECT_EQ(maxKey("aa_unit"), 2);
    // The target holds the newest row alone: the second insert replaces what the first one read
    // back.
    ASSERT_EQ(target.rowCount(), 1);
    EXPECT_EQ(target.integer("unitid"), 2);
    EXPECT_EQ(target.text("name"), "个");
    EXPECT_EQ(count("select count(*) from aa_unit"), 2);
}

TEST_F(Writers, InsertRefusesADuplicateAndWritesNothing) {
    ASSERT_EQ(insertUnit("箱"), "");
    // Closed first, because the insert above left it open; otherwise isActive could not show that
    // the refused call never touched it.
    target.close();
    EXPECT_EQ(insertUnit("箱"), "单位名称重复！");
    EXPECT_FALSE(target.isActive());
    // One unit is stored, so the count is 1 and 米 is refused although no row has that name.
    EXPECT_EQ(InsertTableRow(ReadBack::No, nullptr, "aa_unit", {{"name", "米"}}, {}, "单位", "unitid",
                             CodeColumn::AsGiven, 0, {}, {}),
              "单位重复！"); // an empty condition counts every row
    EXPECT_EQ(count("select count(*) from aa_unit"), 1);
    // A refused insert uses up no key, so the counter stays at 1.
    EXPECT_EQ(maxKey("aa_unit"), 1);
    EXPECT_TRUE(errorLog().isEmpty());
}

TEST_F(Writers, InsertWithACodeAppendsTheNextNumberOfTheRule) {
    connection->exec("insert into aa_company(companyid,tablecode,name) values(1,'KH0041','旧客户')");
    // Customer 1 was written by plain SQL, so the counter must be told of it for the next key to
    // be 2.
    connection->exec("insert into xt_tablekey(tablename,maxkey) values('aa_company',1)");
    // The null tablecode is a placeholder that CodeColumn::NextNumber fills in: the stored KH0041
    // leads to KH0042.
    const QString result =
        InsertTableRow(ReadBack::Yes, &target, "aa_company", {{"name", "新客户"}, {"tablecode", QVariant()}},
                       SqlCondition("name=?", {"新客户"}), "客户名称", "companyid", CodeColumn::NextNumber, 2,
                       "aa_company", "*");
    EXPECT_EQ(result, "");
    ASSERT_EQ(target.rowCount(), 1);
    EXPECT_EQ(target.text("tablecode"), "KH0042");
    EXPECT_EQ(target.integer("companyid"), 2);
}

TEST_F(Writers, AFailedInsertRollsBackItsKeyAndLeavesTheReloadEmpty) {
    connection->exec(
        "create trigger refuse before insert on aa_unit begin select raise(abort,'refused'); end");
    EXPECT_EQ(insertUnit("箱"), "保存失败！");
    // Unlike a refused duplicate, a failed insert leaves the target open but without rows, so no
    // earlier row can be mistaken for the new one.
    EXPECT_TRUE(target.isActive());
    EXPECT_EQ(target.rowCount(), 0);
    // The key was taken in the same transaction, so the rollback removes the counter row as well.
    EXPECT_EQ(count("select count(*) from xt_tablekey where tablename='aa_unit'"), 0);
    const QStringList lines = logLines("A_10001");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().endsWith("refused"));
}

TEST_F(Writers, InsertFailsRatherThanStoreKeyZeroOrAnEmptyCode) {
    connection->exec("insert into xt_tablekey(tablename,maxkey) values('aa_unit',null)");
    // A null counter gives no usable key, and the insert fails instead of storing the unit under
    // 0.
    EXPECT_EQ(insertUnit("箱"), "保存失败！");
    connection->exec("update xt_tablekey set maxkey=0 where tablename='aa_unit'");
    // Row 1 of xt_billconfig is the one the insert below names after NextNumber; with an empty
    // startno it yields no code.
    connection->exec("update xt_billconfig set startno='' where billconfigid=1");
    EXPECT_EQ(InsertTableRow(ReadBack::No, nullptr, "aa_goods", {{"name", "螺丝"}, {"tablecode", QVariant()}},
                             SqlCondition("name=?", {"螺丝"}), "产品", "goodsid", CodeColumn::NextNumber, 1,
                             {}, {}),
              "保存失败！");
    EXPECT_EQ(count("select count(*) from aa_unit"), 0);
    EXPECT_EQ(count("select count(*) from aa_goods"), 0);
    EXPECT_EQ(logLines("A_10001").size(), 2);
}

TEST_F(Writers, NamesOutsideTheSchemaAreRefused) {
    // Column and table names cannot be bound as parameters, so they are checked before use. The
    // condition unitid=0 matches no row, which rules out a duplicate as the reason for the
    // refusal.
    EXPECT_EQ(InsertTableRow(ReadBack::No, nullptr, "aa_unit", {{"name) values(1); --", "x"}},
                             SqlCondition("unitid=0"), "单位", "unitid", CodeColumn::AsGiven, 0, {}, {}),
              "保存失败！");
    EXPECT_EQ(UpdateTableRows(ReadBack::No, nullptr, "aa_unit; drop table aa_unit", {{"name", "x"}}, {},
                              SqlCondition("1=0"), {}, {}, "unitid", {}),
              "保存失败！");
    EXPECT_EQ(DeleteTableRows("nosuch", {}), "删除失败！");
    EXPECT_EQ(logLines("A_10001").size(), 1);
    EXPECT_EQ(logLines("A_10002").size(), 1);
    EXPECT_EQ(logLines("A_10003").size(), 1);
}

TEST_F(Writers, UpdateChangesTheRowsOfTheConditionAndReadsThemBack) {
    connection->exec("insert into aa_unit(unitid,name) values(1,'箱'),(2,'个'),(3,'米')");
    // The second condition looks for duplicates and leaves out key 1, so a row may keep its own
    // name without being refused.
    const QString result =
        UpdateTableRows(ReadBack::Yes, &target, "aa_unit", {{"name", "大箱"}, {"useflag", true}},
                        SqlCondition("unitid=?", {1}), SqlCondition("name=? and unitid<>?", {"大箱", 1}),
                        SqlCondition("unitid=?", {1}), "aa_unit", "unitid", "unitid,name,useflag");
    EXPECT_EQ(result, "");
    ASSERT_EQ(target.rowCount(), 1);
    EXPECT_EQ(target.text("name"), "大箱");
    EXPECT_TRUE(target.boolean("useflag"));
    // Units 2 and 3 keep their names, so the update did not reach past its condition.
    EXPECT_EQ(count("select count(*) from aa_unit where name in ('个','米')"), 2);
}

TEST_F(Writers, UpdateRefusesAMissingRowOrADuplicate) {
    connection->exec("insert into aa_unit(unitid,name) values(1,'箱'),(2,'个')");
    // Cleared so that keys 1 and 2 are free whatever rows the fixture brings along.
    connection->exec("delete from pr_printcfg");
    connection->exec("insert into pr_printcfg(printcfgid,stylename) values(1,'样式一'),(2,'样式二')");
    // Id 9 does not exist in either table, while 个 and 样式二 already belong to row 2 when row 1 is
    // to take them. The messages differ by table.
    const struct {
        SqlConst table;
        const char* key;
        const char* column;
        int id;
        const char* value;
        const char* expected;
    } cases[] = {
        {"aa_unit", "unitid", "name", 9, "x", "保存失败！该资料不存在！"},
        {"pr_printcfg", "printcfgid", "stylename", 9, "x", "保存失败！该样式不存在！"},
        {"aa_unit", "unitid", "name", 1, "个", "保存失败！该资料已存在！"},
        {"pr_printcfg", "printcfgid", "stylename", 1, "样式二", "保存失败！样式名称重复！"},
    };
    for (const auto& c : cases) {
        const QString key = c.key;
        const QString column = c.column;
        // For the third case the duplicate condition becomes "name=? and unitid<>?" with 个 and 1,
        // which finds row 2.
        EXPECT_EQ(UpdateTableRows(ReadBack::Yes, &target, c.table.toString(), {{column, c.value}},
                                  SqlCondition(key + "=?", {c.id}),
                                  SqlCondition(column + "=? and " + key + "<>?", {c.value, c.id}),
                                  SqlCondition(key + "=?", {c.id}), c.table, key, "*"),
                  c.expected);
    }
    EXPECT_EQ(count("select count(*) from aa_unit where name='箱'"), 1);
    EXPECT_EQ(count("select count(*) from pr_printcfg where stylename='样式一'"), 1);
    EXPECT_TRUE(errorLog().isEmpty());
}

TEST_F(Writers, DeleteRemovesTheRowsOfTheConditionOrAll) {
    connection->exec("insert into aa_unit(unitid,name) values(1,'箱'),(2,'个'),(3,'米')");
    EXPECT_EQ(DeleteTableRows("aa_unit", SqlCondition("unitid=?", {2})), "");
    EXPECT_EQ(count("select count(*) from aa_unit"), 2);
    // An empty condition means the whole table, so a caller that loses its condition deletes every
    // row.
    EXPECT_EQ(DeleteTableRows("aa_unit", {}), "");
    EXPECT_EQ(count("select count(*) from aa_unit"), 0);
}

TEST_F(Writers, ACustomerANoteNamesIsNotDeleted) {
    connection->exec("insert into aa_company(companyid,name) values(7,'甲'),(8,'乙')");
    // This sale refers to customer 7, which alone makes the difference between the two deletes
    // below.
    connection->exec("insert into ss_sale(saleid,companyid) values(1,7)");
    EXPECT_EQ(DeleteTableRows("aa_company", SqlCondition("companyid=?", {7})),
              "该客户已被单据引用，不能删除！");
    EXPECT_EQ(DeleteTableRows("aa_company", SqlCondition("companyid=?", {8})), "");
    EXPECT_EQ(count("select count(*) from aa_company"), 1);
    EXPECT_TRUE(errorLog().isEmpty());
}

TEST_F(Writers, AFailedDeleteRollsBackCompletely) {
    connection->exec("insert into aa_unit(unitid,name) values(1,'箱'),(2,'个')");
    // The trigger refuses unit 2 only, so a delete that kept partial work would lose unit 1.
    connection->exec("create trigger refuse before delete on aa_unit when old.unitid=2 "
                     "begin select raise(abort,'refused'); end");
    EXPECT_EQ(DeleteTableRows("aa_unit", {}), "删除失败！");
    EXPECT_EQ(count("select count(*) from aa_unit"), 2);
    EXPECT_EQ(logLines("A_10003").size(), 1);
}

TEST_F(Writers, HostileTextsAreStoredAndFoundAsTyped) {
    // A bystander row: the final count of 1 shows that no text widened a statement to reach it.
    // The counter starts at 100 to match, so new units get keys from 101 on.
    connection->exec("insert into aa_unit(unitid,name) values(100,'不动')");
    connection->exec("insert into xt_tablekey(tablename,maxkey) values('aa_unit',100)");
    for (const QString& text : Hostile) {
        ASSERT_EQ(insertUnit(text), "") << text.toStdString();
        EXPECT_EQ(target.text("name"), text);
        const qint64 key = target.integer("unitid");
        const QString changed = text + "2";
        EXPECT_EQ(UpdateTableRows(
                      ReadBack::Yes, &target, "aa_unit", {{"name", changed}, {"namecode", text}},
                      SqlCondition("unitid=?", {key}), SqlCondition("name=? and unitid<>?", {changed, key}),
                      SqlCondition("unitid=?", {key}), "aa_unit", "unitid", "unitid,name,namecode"),
                  "");
        EXPECT_EQ(target.text("name"), changed);
        EXPECT_EQ(target.text("namecode"), text);
        // The duplicate is found by the same text that was stored, so comparing treats quotes, %
        // and _ as plain characters too.
        EXPECT_EQ(insertUnit(changed), "单位名称重复！");
        EXPECT_EQ(DeleteTableRows("aa_unit", SqlCondition("name=?", {changed})), "");
        EXPECT_EQ(count("select count(*) from aa_unit where unitid=?", {key}), 0);
    }
    EXPECT_EQ(count("select count(*) from aa_unit"), 1);
    EXPECT_EQ(count("select count(*) from aa_staff"), 1);
    EXPECT_TRUE(errorLog().isEmpty());
}

TEST_F(Writers, LookupNamesAreAddedOnceWithTheirInitials) {
    db::Transaction t(*connection);
    // Both calls run on the caller's connection inside its open transaction, so the second one
    // must see the uncommitted row of the first.
    EnsureLookupName(*connection, "张三's 100%", "aa_texture", "textureid");
    EnsureLookupName(*connection, "张三'S 100%", "aa_texture",
                     "textureid"); // the same without regard to case
    t.commit();
    EXPECT_EQ(count("select count(*) from aa_texture"), 1);
    // 张三 gives the initials ZS and the other characters are kept as they are. The spelling of the
    // first call stays in the name.
    EXPECT_EQ(connection->scalar("select namecode from aa_texture where textureid=1").toString(),
              "ZS's 100%");
    EXPECT_EQ(connection->scalar("select name from aa_texture").toString(), "张三's 100%");
}

TEST_F(Writers, AFailingLookupNameIsLoggedAndTheCallersTransactionGoesOn) {
    db::Transaction t(*connection);
    connection->exec("insert into aa_unit(unitid,name) values(1,'箱')");
    EnsureLookupName(*connection, "x", "nosuch", "nosuchid");
    // If the helper rolled back the whole transaction on its error, the unit inserted above would
    // be lost and the commit would have nothing to end.
    EXPECT_TRUE(connection->inTransaction());
    t.commit();
    EXPECT_EQ(count("select count(*) from aa_unit"), 1);
    EXPECT_EQ(logLines("B_10009").size(), 1);
}
