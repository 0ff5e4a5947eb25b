#pragma once

// A window's work against the bare libraries doing the same, the two timed in turn, each comparison kept by
// name for the ratios at the end (its jobs are not run again after the benchmark).

#include "BenchMain.h"
#include "InTurn.h"
#include "core/AppGlobals.h"

#include <functional>
#include <map>
#include <sqlite3.h>
#include <string>

// The bare connection to the program folder's data file.
inline sqlite3* openBareData() {
    const QByteArray file = AppPath(DataFileName()).toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    return db;
}

class WindowTurns {
public:
    // In turn: `bare` on a bare connection (false when it failed), and `ours` started on the window, its
    // workers then finished and what they loaded shown.
    void run(benchmark::State& state, const std::string& name, const std::function<bool(sqlite3*)>& bare,
             const std::function<void()>& ours) {
        sqlite3* db = openBareData();
        InTurn& jobs =
            m_turns
                .insert_or_assign(name, InTurn(InTurn::timed([&] { return bare(db); }), InTurn::timed([&] {
                                                   ours();
                                                   settle();
                                                   return true;
                                               })))
                .first->second;
        jobs.run(state, "the window failed");
        sqlite3_close(db);
    }

    void printRatio(const std::string& name, const char* what, double limit) const {
        if (const auto it = m_turns.find(name); it != m_turns.end())
            it->second.printRatio(what, limit);
    }

private:
    std::map<std::string, InTurn> m_turns;
};
