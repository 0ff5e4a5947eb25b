#include "admin/BackupRetention.h"

#include <gtest/gtest.h>

namespace {

constexpr int RuleRetention = 30;
const QDate RuleDayZero(2024, 1, 1);

// A stretch of exits: `exits` backups, each `stepDays` real days after the one before, made by a clock
// `offsetDays` off the right day.
struct ClockStretch {
    int exits;
    int stepDays;
    int offsetDays;
};

struct MadeBackup {
    qint64 key;
    int realDay;
};

struct ExitsRun {
    QList<MadeBackup> kept;  // the backups left in the log
    QStringList lostEarly;   // the backups a right clock would still keep that were deleted
    QStringList heldReasons; // every hold-back the decisions gave
    int realDay = 0;
};

// The exits of the stretches one after the other, each deciding on the log as the program does: the backup
// just made last, today as the clock of that exit has it.
ExitsRun runExits(const QList<ClockStretch>& stretches) {
    ExitsRun run;
    QList<BackupLogRow> log;
    qint64 key = 0;
    for (const ClockStretch& s : stretches)
        for (int e = 0; e < s.exits; ++e) {
            run.realDay += s.stepDays;
            const QDate today = RuleDayZero.addDays(run.realDay + s.offsetDays);
            log << BackupLogRow{++key, today.toString(Qt::ISODate) + QStringLiteral(" 18:00:00")};
            run.kept << MadeBackup{key, run.realDay};
            const PruneDecision d = DecidePruning(log, RuleRetention, today, {});
            if (!d.heldBack.isEmpty())
                run.heldReasons << d.heldBack;
            for (qsizetype i = log.size() - 1; i >= 0; --i) {
                if (!d.expired.contains(log[i].key))
                    continue;
                if (run.realDay - run.kept[i].realDay <= RuleRetention)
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

// How many backups a right clock keeps after the same exits: those of the last RuleRetention days.
int rightClockKeeps(const ExitsRun& run) {
    int n = 0;
    for (const MadeBackup& m : run.kept)
        n += run.realDay - m.realDay <= RuleRetention ? 1 : 0;
    return n;
}

TEST(BackupRetention, NoSequenceOfClocksDeletesABackupARightClockWouldKeep) {
    const struct {
        const char* name;
        QList<ClockStretch> exits;
        // Whether the log is back to what a right clock keeps at the end.
        bool settles;
        const char* held; // a part of the hold-back logged, "" for none
    } cases[] = {
        {"right clock, an exit a day", {{90, 1, 0}}, true, ""},
        {"right clock, three exits a day", {{1, 1, 0}, {60, 0, 0}, {40, 1, 0}, {40, 0, 0}}, false, ""},
        {"two exits 400 days ahead after five days",
         {{5, 1, 0}, {2, 0, 400}, {62, 1, 0}},
         true,
         "距上一次备份"},
        {"a month of exits 400 days ahead", {{40, 1, 0}, {30, 1, 400}, {70, 1, 0}}, true, "早于上一次备份"},
        {"31 days ahead for a week", {{40, 1, 0}, {7, 1, 31}, {70, 1, 0}}, true, "距上一次备份"},
        {"45 days ahead for a day", {{40, 1, 0}, {3, 0, 45}, {70, 1, 0}}, true, "距上一次备份"},
        {"60 days ahead from then on", {{40, 1, 0}, {100, 1, 60}}, true, "距上一次备份"},
        {"a year back for ten days", {{40, 1, 0}, {10, 1, -365}, {70, 1, 0}}, true, "早于上一次备份"},
        {"a board clock back in 2000 and then right",
         {{40, 1, 0}, {5, 1, -8766}, {70, 1, 0}},
         true,
         "早于上一次备份"},
        {"back and forth by a year at every exit of a day",
         {{40, 1, 0}, {10, 0, 365}, {1, 0, 0}, {10, 0, 365}, {1, 0, 0}, {70, 1, 0}},
         true,
         "距上一次备份"},
        {"a year ahead, corrected, and a year ahead again",
         {{40, 1, 0}, {5, 1, 365}, {20, 1, 0}, {5, 1, 365}, {70, 1, 0}},
         true,
         "距上一次备份"},
        {"ten days ahead for a day, an exit a day",
         {{40, 1, 0}, {1, 1, 10}, {70, 1, 0}},
         true,
         "最近的31个备份总会保留"},
        {"right clock, an exit a week", {{40, 7, 0}}, false, "最近的31个备份总会保留"},
        {"right clock, a shop closed for 45 days", {{40, 1, 0}, {1, 45, 0}, {70, 1, 0}}, true, "已有45天"},
    };
    for (const auto& c : cases) {
        const ExitsRun run = runExits(c.exits);
        EXPECT_TRUE(run.lostEarly.isEmpty()) << c.name << ": " << run.lostEarly.join(", ").toStdString();
        // Nothing the right clock keeps is missing: it keeps what the log keeps and maybe more.
        EXPECT_GE(run.kept.size(), rightClockKeeps(run)) << c.name;
        if (c.settles)
            EXPECT_EQ(run.kept.size(), qMax(rightClockKeeps(run), RuleRetention + 1)) << c.name;
        const QString held = QString::fromUtf8(c.held);
        if (held.isEmpty())
            EXPECT_TRUE(run.heldReasons.isEmpty()) << c.name << run.heldReasons.first().toStdString();
        else
            EXPECT_TRUE(run.heldReasons.join('\n').contains(held))
                << c.name << ": " << run.heldReasons.join('\n').toStdString();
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
