#pragma once

#include <QStringList>

class QProcess;
class QProcessEnvironment;

namespace kvxtest {

// The desktop session a test needs, whatever session the test program was started in.
enum class Session {
    NoBus,          // no session bus answers: no keyring service at all
    PrivateKeyring, // a private session bus with a fresh, unlocked keyring of its own (tests/keyring-session)
};

// True where this process runs in that session.
bool InSession(Session session);

// For the first line of a test that needs the session: where this process does not run in it, runs the
// current test again, alone, in a child process of this test program that does, reports the child's failures
// as this test's and gives true (the test then ends: the child ran it). Gives false where this process runs
// in the session, and the test goes on here.
bool RanInChildSession(Session session);

// For the first line of a test that needs conditions this process cannot give itself (another user, a mount
// of its own): where the variable is not set, runs the current test again, alone, in a child process started
// by the wrapper command (setpriv …, unshare … sh -c …) with the test program and its filter as its last
// arguments and the variable set to the value; reports the child's failures as this test's and gives true.
// In the child (the variable set) gives false, and the test goes on there with the value.
bool RanInWrappedChild(const QStringList& wrapper, const QString& variable, const QString& value);

// Runs the current test again, alone, in the child process (its program and first arguments set, the test's
// filter added after them) in the environment, and reports the child's failures as this test's.
void RunCurrentTestInChild(QProcess& child, const QProcessEnvironment& env);

} // namespace kvxtest
