#include "shell/MaintenanceTools.h"
#include "core/AppGlobals.h"
#include "core/RecordKeys.h"
#include "db/DbFixture.h"
#include "platform/db/ConnectionManager.h"
#include "shell/KVX91Clt.h"
#include "shell/Main.h"
#include "support/LocalServers.h"
#include "support/LoginDriver.h"
#include "support/MessageRecorder.h"
#include "support/PrivateRuntimeFolder.h"
#include "support/TempAppFolder.h"

#include <QAction>
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using kvxtest::SntpResponder;

// The key counters by table.
QMap<QString, qint64> keyCounters(db::Connection& c) {
    QMap<QString, qint64> result;
    db::Statement st = c.prepare("select tablename, maxkey from xt_tablekey");
    while (st.step())
        result.insert(st.text(0), st.int64(1));
    return result;
}

class RepairTest : public DbFixture {
protected:
    QMap<QString, qint64> counters() { return keyCounters(*connection); }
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

// The tools as the ribbon runs them, on a program folder after a real start: the file holds the note
// search indexes and the kept serials the start gives it.
class RepairOnAStartedProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isReady());
        main = StartProgram(folder.path());
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(kvxtest::waitForWorkers());
        data = ConnectionPool->open(DataPoolName);
    }
    void TearDown() override {
        data = {};
        delete main;
        ShutdownProgram();
    }
    QString run(const char* command) {
        messages.clear();
        main->CommandAction(QLatin1String(command))->trigger();
        EXPECT_TRUE(kvxtest::waitForWorkers());
        return messages.lastText();
    }
    QMap<QString, qint64> counters() { return keyCounters(*data); }

    kvxtest::PrivateRuntimeFolder runtime;
    kvxtest::TempAppFolder folder;
    kvxtest::MessageRecorder messages;
    kvxtest::LoginDriver login;
    TFrm_Main* main = nullptr;
    db::PooledConnection data;
};

TEST_F(RepairOnAStartedProgram, BothRepairsSucceedAndLeaveTheDerivedTablesAlone) {
    ASSERT_EQ(data->scalar("select count(*) from sqlite_master where name in "
                           "('ss_sale_text','ss_saledetail_text','ss_sale_text_data','xt_billserial')")
                  .toInt(),
              4);
    data->execute("insert into ss_sale(saleid,billcode,kh_name) values(40,'SH40','甲')");
    data->execute("insert into aa_goods(goodsid,name,namecode) values(77,'螺丝','')");
    EXPECT_EQ(run("B_T_Sxspm"), QStringLiteral("刷新成功！"));
    EXPECT_EQ(data->scalar("select namecode from aa_goods where goodsid=77").toString(), "LS");
    EXPECT_EQ(run("B_T_Sxzjz"), QStringLiteral("刷新成功！"));
    const auto after = counters();
    EXPECT_EQ(after.value("ss_sale"), 40);
    EXPECT_EQ(after.value("aa_goods"), 77);
    for (const auto& [name, value] : after.asKeyValueRange())
        EXPECT_FALSE(name.startsWith("ss_sale_text") || name.startsWith("ss_saledetail_text") ||
                     name == "xt_billserial")
            << name.toStdString();
}

TEST_F(RepairOnAStartedProgram, TableNamesThatNeedQuotingAreRepairedAsTheyAre) {
    const QStringList names = {"aa_a]b", "aa_c\"d", "aa_e[f]g", "aa_h'i"};
    for (int i = 0; i < names.size(); ++i) {
        const auto quoted = [](QString n) { return '"' + n.replace('"', "\"\"") + '"'; };
        const QString key = names[i].mid(3) + "id";
        data->exec(QString("create table %1 (%2 integer)").arg(quoted(names[i]), quoted(key)));
        data->execute(QString("insert into %1 values (?)").arg(quoted(names[i])), {i + 5});
    }
    EXPECT_EQ(run("B_T_Sxzjz"), QStringLiteral("刷新成功！"));
    const auto after = counters();
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(after.value(names[i]), i + 5) << names[i].toStdString();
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
    SntpResponder server(SntpResponder::Answer::Good, 600 * 1000);
    RecordedClock clock{os::ClockResult::Set, {}};
    EXPECT_EQ(SyncPcTime("127.0.0.1", server.port(), 2000, clock.setter()), QStringLiteral("刷新成功！"));
    ASSERT_EQ(clock.offsets.size(), 1);
    EXPECT_NEAR(double(clock.offsets.first()), 600000.0, 200.0);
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

// A clock that agrees with the server's is not said to be 0.0 seconds slow.
TEST(SyncPcTime, AClockThatAgreesWithTheServerIsSaidToAgree) {
    SntpResponder server(SntpResponder::Answer::Good, 0);
    RecordedClock clock{os::ClockResult::NotAllowed, {}};
    const QString text = SyncPcTime("127.0.0.1", server.port(), 2000, clock.setter());
    EXPECT_EQ(text, QStringLiteral(
                        "刷新失败！\r\n原因：本程序没有修改电脑时间的权限。\r\n电脑时间与标准时间一致。"));
}

TEST(SyncPcTime, NoAnswerLeavesTheClockAlone) {
    SntpResponder server(SntpResponder::Answer::Silent);
    RecordedClock clock{os::ClockResult::Set, {}};
    EXPECT_EQ(SyncPcTime("127.0.0.1", server.port(), 300, clock.setter()),
              QStringLiteral("刷新失败！\r\n原因：时间服务器没有回答。"));
    EXPECT_TRUE(clock.offsets.isEmpty());
}

// Answers that once moved the clock by decades (a receive stamp of 0 read as 1900) or came from no sound
// server are refused with the reason, and the clock is not touched.
TEST(SyncPcTime, AnAnswerThatIsNotSoundLeavesTheClockAloneAndSaysWhy) {
    using Answer = SntpResponder::Answer;
    const struct {
        Answer answer;
        const char* reason;
    } cases[] = {
        {Answer::NoReceiveTime, "回答中没有时间"},
        {Answer::NoTransmitTime, "回答中没有时间"},
        {Answer::WrongRequest, "不是对本次询问的回答"},
        {Answer::Broadcast, "不是时间服务器的回答"},
        {Answer::NoStratum, "未同步"},
        {Answer::Stratum16, "未同步"},
        {Answer::LeapAlarm, "未同步"},
        {Answer::HeldTooLong, "前后矛盾"},
    };
    for (const auto& c : cases) {
        SntpResponder server(c.answer, 60 * 1000);
        RecordedClock clock{os::ClockResult::Set, {}};
        int questions = 0;
        const QString text = SyncPcTime("127.0.0.1", server.port(), 300, clock.setter(), [&](const QString&) {
            ++questions;
            return true;
        });
        EXPECT_TRUE(text.startsWith(QStringLiteral("刷新失败！\r\n原因："))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.reason))) << text.toStdString();
        EXPECT_TRUE(clock.offsets.isEmpty()) << text.toStdString();
        EXPECT_EQ(questions, 0);
    }
}

TEST(SyncPcTime, AStepOfUpTo1000SecondsIsMadeWithoutAQuestion) {
    for (const qint64 offset : {-990 * 1000, 990 * 1000}) {
        SntpResponder server(SntpResponder::Answer::Good, offset);
        RecordedClock clock{os::ClockResult::Set, {}};
        int questions = 0;
        EXPECT_EQ(SyncPcTime("127.0.0.1", server.port(), 2000, clock.setter(),
                             [&](const QString&) {
                                 ++questions;
                                 return false;
                             }),
                  QStringLiteral("刷新成功！"));
        ASSERT_EQ(clock.offsets.size(), 1);
        EXPECT_NEAR(double(clock.offsets.first()), double(offset), 200.0);
        EXPECT_EQ(questions, 0);
    }
}

// Five years forward would make the next exit backup prune every older archive: the operator sees the
// server's time and decides; without a way to ask, the clock stays.
TEST(SyncPcTime, ALargerStepIsMadeOnlyWhenTheOperatorAgrees) {
    const qint64 fiveYears = qint64(5 * 365 + 1) * 24 * 3600 * 1000;
    const QString serverDay =
        QDateTime::currentDateTime().addMSecs(fiveYears).toString(QStringLiteral("yyyy-MM-dd"));
    SntpResponder server(SntpResponder::Answer::Good, fiveYears);
    for (const bool agree : {false, true}) {
        RecordedClock clock{os::ClockResult::Set, {}};
        QStringList questions;
        const QString text =
            SyncPcTime("127.0.0.1", server.port(), 2000, clock.setter(), [&](const QString& question) {
                questions << question;
                return agree;
            });
        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions.first().contains(serverDay)) << questions.first().toStdString();
        EXPECT_TRUE(questions.first().contains(QStringLiteral("慢"))) << questions.first().toStdString();
        if (agree) {
            EXPECT_EQ(text, QStringLiteral("刷新成功！"));
            ASSERT_EQ(clock.offsets.size(), 1);
            EXPECT_NEAR(double(clock.offsets.first()), double(fiveYears), 200.0);
        } else {
            EXPECT_TRUE(text.startsWith(QStringLiteral("刷新失败！\r\n原因：电脑时间未修改")))
                << text.toStdString();
            EXPECT_TRUE(clock.offsets.isEmpty());
        }
    }
    RecordedClock clock{os::ClockResult::Set, {}};
    EXPECT_TRUE(SyncPcTime("127.0.0.1", server.port(), 2000, clock.setter())
                    .startsWith(QStringLiteral("刷新失败！")));
    EXPECT_TRUE(clock.offsets.isEmpty());
}

} // namespace
