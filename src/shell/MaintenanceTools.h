#pragma once

#include "platform/os/SystemClock.h"

#include <QString>
#include <functional>

// The public time server the clock is set from.
inline const QString TimeServerHost = QStringLiteral("ntp.ntsc.ac.cn");

// Moves the system clock by an offset in milliseconds (os::adjustSystemClock).
using ClockSetter = std::function<os::ClockResult(qint64 offsetMs, QString* error)>;

// Asks the operator the question (yes or no) before the clock is stepped far; true to step it.
using StepQuestion = std::function<bool(const QString& question)>;

// Sets the computer's clock from the time server (SNTP over UDP, answer awaited timeoutMs): "刷新成功！"
// once set. Before a step of more than 1000 s the operator is asked, with the server's time (no question:
// not stepped). "刷新失败！" with the reason when no sound answer came, the step was not wanted or the
// clock could not be set (where the program may not set it, with how far the clock is off).
QString SyncPcTime(const QString& host = TimeServerHost, quint16 port = 123, int timeoutMs = 10000,
                   const ClockSetter& setClock = os::adjustSystemClock, const StepQuestion& askToStep = {});

// Mode 0 sets the counter of every table of the business database ("aa_", "pr_", "sm_", "ss_", "xt_") in
// xt_tablekey to the highest key in use; mode 1 rewrites the name codes of every "aa_" table from the names.
// xt_tablekey, xt_gridcfg and aa_stafflvcfg are left alone, and aa_goodsprice by mode 1; so are the objects
// the program derives (the note search indexes with their tables, the kept serials). One transaction on a
// connection of its own: "" on success, "刷新失败！" on any error with nothing changed.
QString RepairTableKeys(int mode);
