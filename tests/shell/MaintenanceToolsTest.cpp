#include "shell/MaintenanceTools.h"
#include "core/RecordKeys.h"
#include "db/DbFixture.h"
#include "support/LocalServers.h"

#include <gtest/gtest.h>

namespace {

using kvxtest::SntpResponder;

class RepairTest : public DbFixture {
protected:
    QMap<QString, qint64> counters() {
        QMap<QString, qint64> result;
        db::Statement st = connection->prepare("select tablename, maxkey from xt_tablekey");
        while (st.step())
            result.insert(st.text(0), st.int64(1));
        return result;
    }
    QString nameCode(const QString& table, const QString& key, qint64 id) {
        return connection->scalar(QString("select namecode from %1 where %2=?").arg(table, key), {id})
            .toString();
    }
};

TEST_F(RepairTest, KeyCountersFollowTheHighestKeyInUse) {
    connection->execute("insert into aa_goods (goodsid, name) values (7, 'a'), (500, 'b'), (42, 'c')");
    connection->execute("delete from xt_tablekey where tablename='aa_staff'");
    EXPECT_EQ(RepairTableKeys(0), QString());
    const auto after = counters();
    EXPECT_EQ(after.value("aa_goods"), 500);
    EXPECT_EQ(after.value("aa_staff"), 1); // its row was missing and is back
    EXPECT_EQ(after.value("aa_color"), 0); // an empty table
    EXPECT_EQ(after.value("xt_accountset"), 99);
    EXPECT_FALSE(after.contains("xt_tablekey"));
    EXPECT_FALSE(after.contains("aa_stafflvcfg"));
    EXPECT_EQ(NextTableKey(*connection, "aa_goods"), 501);
}

TEST_F(RepairTest, TablesOfOtherPrefixesAreLeftAlone) {
    connection->exec("create table zz_notes (notesid integer, name text)");
    EXPECT_EQ(RepairTableKeys(0), QString());
    EXPECT_FALSE(counters().contains("zz_notes"));
}

TEST_F(RepairTest, TableWithoutItsKeyColumnFailsTheRepairAndChangesNothing) {
    connection->execute("insert into aa_goods (goodsid, name) values (500, 'b')");
    connection->exec("create table aa_broken (something integer)");
    const auto before = counters();
    EXPECT_EQ(RepairTableKeys(0), QStringLiteral("刷新失败！"));
    EXPECT_EQ(counters(), before);
}

TEST_F(RepairTest, NameCodesAreWrittenAgainFromTheNames) {
    connection->execute("insert into aa_company (companyid, name, namecode) values (1, '张三''s 店', 'OLD')");
    connection->execute("insert into aa_color (colorid, name, namecode) values (3, '红色', '')");
    EXPECT_EQ(RepairTableKeys(1), QString());
    EXPECT_EQ(nameCode("aa_company", "companyid", 1), QStringLiteral("ZS's D"));
    EXPECT_EQ(nameCode("aa_color", "colorid", 3), QStringLiteral("HS"));
    EXPECT_EQ(nameCode("aa_staff", "staffid", 1), QStringLiteral("GLY"));
}

TEST_F(RepairTest, NameCodeRepairFailsWholeWhenATableLacksItsNameCode) {
    connection->execute("insert into aa_company (companyid, name, namecode) values (1, '张三', 'OLD')");
    connection->exec("create table aa_nocode (nocodeid integer, name text)");
    EXPECT_EQ(RepairTableKeys(1), QStringLiteral("刷新失败！"));
    EXPECT_EQ(nameCode("aa_company", "companyid", 1), QStringLiteral("OLD"));
}

struct RecordedClock {
    os::ClockResult result;
    QList<qint64> offsets;
    ClockSetter setter() {
        return [this](qint64 offset, QString*) {
            offsets << offset;
            return result;
        };
    }
};

TEST(SyncPcTime, ClockIsSetByTheServersOffset) {
    SntpResponder server(SntpResponder::Answer::Good, 3600 * 1000);
    RecordedClock clock{os::ClockResult::Set, {}};
    EXPECT_EQ(SyncPcTime("127.0.0.1", server.port(), 2000, clock.setter()), QStringLiteral("刷新成功！"));
    ASSERT_EQ(clock.offsets.size(), 1);
    EXPECT_NEAR(double(clock.offsets.first()), 3600000.0, 200.0);
}

TEST(SyncPcTime, WithoutTheRightToSetTheClockItSaysSoAndShowsTheOffset) {
    SntpResponder server(SntpResponder::Answer::Good, 90 * 1000);
    RecordedClock clock{os::ClockResult::NotAllowed, {}};
    const QString text = SyncPcTime("127.0.0.1", server.port(), 2000, clock.setter());
    EXPECT_TRUE(text.startsWith(QStringLiteral("刷新失败！\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("没有修改电脑时间的权限")));
    EXPECT_TRUE(text.contains(QStringLiteral("慢90.0秒")) || text.contains(QStringLiteral("慢89.9秒")) ||
                text.contains(QStringLiteral("慢90.1秒")))
        << text.toStdString();
}

TEST(SyncPcTime, NoAnswerLeavesTheClockAlone) {
    SntpResponder server(SntpResponder::Answer::Silent);
    RecordedClock clock{os::ClockResult::Set, {}};
    EXPECT_EQ(SyncPcTime("127.0.0.1", server.port(), 300, clock.setter()), QStringLiteral("刷新失败！"));
    EXPECT_TRUE(clock.offsets.isEmpty());
}

} // namespace
