#include "admin/BackupRetention.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

constexpr int RuleRetention = 30;
const QDate RuleDayZero(2024, 1, 1);

// One exit: `stepDays` real days after the one before, made by a clock `offsetDays` off the right day, or,
// when `fixed` is valid, by a clock that shows that date whatever the day (a board clock with a flat
// battery).
struct ClockExit {
    int stepDays = 0;
    int offsetDays = 0;
    QDate fixed;
};

// A stretch of exits: `exits` backups, each `stepDays` real days after the one before, made by a clock
// `offsetDays` off the right day.
struct ClockStretch {
    int exits;
    int stepDays;
    int offsetDays;
};

QList<ClockExit> exitsOf(const QList<ClockStretch>& stretches) {
    QList<ClockExit> exits;
    for (const ClockStretch& s : stretches)
        for (int e = 0; e < s.exits; ++e)
            exits << ClockExit{s.stepDays, s.offsetDays, {}};
    return exits;
}

// `days` days of `perDay` exits each under the right clock, the first of them `firstStep` days after the
// exit before.
QList<ClockExit> daysOfExits(int days, int perDay, int firstStep = 1) {
    QList<ClockExit> exits;
    for (int d = 0; d < days; ++d)
        for (int e = 0; e < perDay; ++e)
            exits << ClockExit{e == 0 ? (d == 0 ? firstStep : 1) : 0, 0, {}};
    return exits;
}

// The exits of one day, the first of them `step` real days after the exit before, with these clocks.
QList<ClockExit> oneDay(const QList<int>& offsets, int step = 1) {
    QList<ClockExit> exits;
    for (qsizetype i = 0; i < offsets.size(); ++i)
        exits << ClockExit{i == 0 ? step : 0, offsets[i], {}};
    return exits;
}

struct MadeBackup {
    qint64 key;
    int realDay;
};

struct ExitsRun {
    QList<MadeBackup> kept;  // the backups left in the log
    QStringList lostEarly;   // the backups a right clock would still keep that were deleted
    QStringList heldReasons; // every hold-back the decisions gave
    int realDay = 0;
    int retention = RuleRetention;
};

// The exits one after the other, each deciding on the log as the program does: the backup just made last,
// today as the clock of that exit has it.
ExitsRun runExits(const QList<ClockExit>& exits, int retention = RuleRetention) {
    ExitsRun run;
    run.retention = retention;
    QList<BackupLogRow> log;
    qint64 key = 0;
    int ofTheDay = 0;
    for (const ClockExit& e : exits) {
        run.realDay += e.stepDays;
        ofTheDay = e.stepDays > 0 ? 0 : ofTheDay + 1;
        const QDate today = e.fixed.isValid() ? e.fixed : RuleDayZero.addDays(run.realDay + e.offsetDays);
        // The exits of a day ten minutes apart from eight o'clock on.
        const QTime time = QTime(8, 0).addSecs(600 * qMin(ofTheDay, 90));
        log << BackupLogRow{++key, QDateTime(today, time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))};
        run.kept << MadeBackup{key, run.realDay};
        const PruneDecision d = DecidePruning(log, retention, today, {});
        if (!d.heldBack.isEmpty())
            run.heldReasons << d.heldBack;
        for (qsizetype i = log.size() - 1; i >= 0; --i) {
            if (!d.expired.contains(log[i].key))
                continue;
            if (run.realDay - run.kept[i].realDay <= retention)
                run.lostEarly << QStringLiteral("backup %1 (%2 days old) at day %3")
                                     .arg(log[i].key)
                                     .arg(run.realDay - run.kept[i].realDay)
                                     .arg(run.realDay);
            log.removeAt(i);
            run.kept.removeAt(i);
        }
    }
    return run;
}

ExitsRun runExits(const QList<ClockStretch>& stretches) {
    return runExits(exitsOf(stretches));
}

// How many backups a right clock keeps after the same exits: those of the last retention days.
int rightClockKeeps(const ExitsRun& run) {
    int n = 0;
    for (const MadeBackup& m : run.kept)
        n += run.realDay - m.realDay <= run.retention ? 1 : 0;
    return n;
}

const QString ClockAlarm = QStringLiteral("计算机的日期可能有误");

TEST(BackupRetention, NoSequenceOfClocksDeletesABackupARightClockWouldKeep) {
    const struct {
        const char* name;
        QList<ClockStretch> exits;
        // Whether the log is back to what a right clock keeps at the end.
        bool settles;
        const char* held; // a part of the hold-back logged, "" for none
        bool alarm;       // whether the hold-back says the computer's date may be wrong
    } cases[] = {
        {"right clock, an exit a day", {{90, 1, 0}}, true, "", false},
        {"right clock, three exits a day", {{1, 1, 0}, {60, 0, 0}, {40, 1, 0}, {40, 0, 0}}, false, "", false},
        {"two exits 400 days ahead after five days",
         {{5, 1, 0}, {2, 0, 400}, {62, 1, 0}},
         true,
         "早于此前最新的备份日期",
         true},
        // A wrong clock that went on day by day counted those days: its dates count again only once the right
        // clock has caught up with them.
        {"a month of exits 400 days ahead",
         {{40, 1, 0}, {30, 1, 400}, {70, 1, 0}},
         false,
         "早于此前最新的备份日期",
         true},
        {"31 days ahead for a week",
         {{40, 1, 0}, {7, 1, 31}, {70, 1, 0}},
         true,
         "早于此前最新的备份日期",
         true},
        {"45 days ahead for a day",
         {{40, 1, 0}, {3, 0, 45}, {70, 1, 0}},
         true,
         "早于此前最新的备份日期",
         true},
        {"60 days ahead from then on", {{40, 1, 0}, {100, 1, 60}}, true, "最长61天", false},
        {"a year back for ten days",
         {{40, 1, 0}, {10, 1, -365}, {70, 1, 0}},
         true,
         "早于此前最新的备份日期",
         true},
        {"a board clock back in 2000 and then right",
         {{40, 1, 0}, {5, 1, -8766}, {70, 1, 0}},
         true,
         "早于此前最新的备份日期",
         true},
        {"back and forth by a year at every exit of a day",
         {{40, 1, 0}, {10, 0, 365}, {1, 0, 0}, {10, 0, 365}, {1, 0, 0}, {70, 1, 0}},
         true,
         "早于此前最新的备份日期",
         true},
        {"a year ahead, corrected, and a year ahead again",
         {{40, 1, 0}, {5, 1, 365}, {20, 1, 0}, {5, 1, 365}, {70, 1, 0}},
         false,
         "早于此前最新的备份日期",
         true},
        {"ten days ahead for a day, an exit a day",
         {{40, 1, 0}, {1, 1, 10}, {70, 1, 0}},
         true,
         "早于此前最新的备份日期",
         true},
        {"right clock, an exit a week", {{40, 7, 0}}, false, "最长7天", false},
        {"right clock, an exit every 40 days", {{12, 40, 0}}, false, "最长40天", false},
        {"right clock, a shop closed for 45 days",
         {{40, 1, 0}, {1, 45, 0}, {70, 1, 0}},
         true,
         "最长45天",
         false},
    };
    for (const auto& c : cases) {
        const ExitsRun run = runExits(c.exits);
        EXPECT_TRUE(run.lostEarly.isEmpty()) << c.name << ": " << run.lostEarly.join(", ").toStdString();
        // Nothing the right clock keeps is missing: it keeps what the log keeps and maybe more.
        EXPECT_GE(run.kept.size(), rightClockKeeps(run)) << c.name;
        if (c.settles)
            EXPECT_EQ(run.kept.size(), rightClockKeeps(run)) << c.name;
        const QString all = run.heldReasons.join('\n');
        const QString held = QString::fromUtf8(c.held);
        if (held.isEmpty())
            EXPECT_TRUE(run.heldReasons.isEmpty()) << c.name << run.heldReasons.first().toStdString();
        else
            EXPECT_TRUE(all.contains(held)) << c.name << ": " << all.toStdString();
        EXPECT_EQ(all.contains(ClockAlarm), c.alarm) << c.name << ": " << all.toStdString();
    }
}

// Clocks wrong for an exit or a few and then right, with one, two and three exits a day as shops work, after
// a history long enough that the backups at the retention's edge are at stake: after every exit each backup
// a right clock keeps is still there, and once the clock has been right for longer than the retention
// exactly what the right clock keeps is left.
TEST(BackupRetention, AShortWrongClockAndItsCorrectionAddNoAge) {
    const QDate flatBattery = RuleDayZero.addDays(50);
    const auto fixedDays = [&](int days, int perDay) {
        QList<ClockExit> exits;
        for (int d = 0; d < days; ++d)
            for (int e = 0; e < perDay; ++e)
                exits << ClockExit{e == 0 ? 1 : 0, 0, flatBattery};
        return exits;
    };
    const struct {
        const char* name;
        int retention;
        int perDay;
        QList<ClockExit> wrong; // the exits under the wrong clock and those of the same days
    } cases[] = {
        {"one exit a month back, then right", 30, 2, oneDay({-30, 0}) + oneDay({0, 0})},
        {"one exit 20 days ahead, then right", 30, 2, oneDay({20, 0}) + oneDay({0, 0})},
        {"ten days back and right, three times", 30, 2,
         oneDay({-10, 0}) + oneDay({-10, 0}) + oneDay({-10, 0}) + oneDay({0, 0})},
        {"a board clock at one date at each start for two days", 30, 2, fixedDays(2, 2) + oneDay({0})},
        {"a board clock in 2000 at each start for two days", 30, 2,
         [] {
             QList<ClockExit> exits;
             for (int d = 0; d < 2; ++d)
                 for (int e = 0; e < 2; ++e)
                     exits << ClockExit{e == 0 ? 1 : 0, 0, QDate(2000, 1, 1)};
             return exits;
         }() +
             oneDay({0})},
        {"one exit a day back", 30, 2, oneDay({-1, 0}) + oneDay({0, 0})},
        {"one exit a day back, one exit a day", 30, 1, oneDay({-1}) + oneDay({0})},
        {"one exit three days back, then right", 3, 2, oneDay({-3, 0}) + oneDay({0, 0})},
        {"one exit three days ahead, then right", 3, 2, oneDay({3, 0}) + oneDay({0, 0})},
        {"one exit three days ahead, one exit a day", 3, 1, oneDay({3}) + oneDay({0})},
        {"three exits a day, one a day back", 1, 3, oneDay({0, -1, 0}) + oneDay({0, 0, 0})},
        {"three exits a day, one a day ahead at the first exit of the day", 1, 3,
         oneDay({1, 0, 0}) + oneDay({0, 0, 0})},
        {"a week ahead for a day", 30, 2, oneDay({7, 7}) + oneDay({0, 0})},
        {"a week back for a day", 30, 3, oneDay({-7, -7, -7}) + oneDay({0, 0})},
        {"a year back for one exit", 30, 2, oneDay({-365, 0})},
        {"back a day at every first exit for a week", 30, 2,
         oneDay({-1, 0}) + oneDay({-1, 0}) + oneDay({-1, 0}) + oneDay({-1, 0}) + oneDay({-1, 0}) +
             oneDay({-1, 0}) + oneDay({-1, 0})},
    };
    for (const auto& c : cases) {
        const int history = c.retention + 10;
        const int tail = c.retention + 10;
        const ExitsRun run =
            runExits(daysOfExits(history, c.perDay) + c.wrong + daysOfExits(tail, c.perDay), c.retention);
        EXPECT_TRUE(run.lostEarly.isEmpty()) << c.name << ": " << run.lostEarly.join(", ").toStdString();
        EXPECT_EQ(run.kept.size(), rightClockKeeps(run)) << c.name;
    }
}

// A backup every day of the 40 before today and today, keys 1 to 41.
QList<BackupLogRow> dailyLog(const QDate& today) {
    QList<BackupLogRow> log;
    for (int ago = 40; ago >= 0; --ago)
        log << BackupLogRow{41 - ago,
                            today.addDays(-ago).toString(Qt::ISODate) + QStringLiteral(" 09:00:00")};
    return log;
}

TEST(BackupRetention, APruningUnderARightClockKeepsWhatTheRetentionSays) {
    // Forty-one daily backups: the one dated 31 days back goes, the one 30 days back stays.
    const QDate today(2024, 3, 1);
    const QList<BackupLogRow> log = dailyLog(today);
    const PruneDecision d = DecidePruning(log, RuleRetention, today, {});
    EXPECT_EQ(d.expired, (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(d.heldBack, QString());
    for (int days : {0, -5})
        EXPECT_TRUE(DecidePruning(log, days, today, {}).expired.isEmpty()) << days;
}

TEST(BackupRetention, NothingExpiresWhileTodayIsBeforeTheNewestNote) {
    const QDate today(2024, 3, 1);
    const QList<BackupLogRow> log = dailyLog(today);
    const PruneDecision d = DecidePruning(log, RuleRetention, today, today.addDays(1));
    EXPECT_TRUE(d.expired.isEmpty());
    EXPECT_TRUE(d.heldBack.contains(QStringLiteral("早于最新单据的保存日期"))) << d.heldBack.toStdString();
    EXPECT_TRUE(d.heldBack.contains(QStringLiteral("10个过期备份未清理"))) << d.heldBack.toStdString();
}

TEST(BackupRetention, ADateThatDoesNotReadNeitherExpiresNorCounts) {
    const QDate today(2024, 3, 1);
    QList<BackupLogRow> log{BackupLogRow{0, QStringLiteral("not a date")}};
    log << dailyLog(today);
    const PruneDecision d = DecidePruning(log, RuleRetention, today, {});
    EXPECT_FALSE(d.expired.contains(0));
    EXPECT_EQ(d.expired.size(), 10);
}

} // namespace
