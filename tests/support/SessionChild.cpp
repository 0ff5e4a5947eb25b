#include "support/SessionChild.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace kvxtest {

namespace {

const QString BusVariable = QStringLiteral("DBUS_SESSION_BUS_ADDRESS");
const QString NoBusAddress = QStringLiteral("unix:path=/nonexistent");
// Set by tests/keyring-session inside the session it makes.
const QString KeyringSessionVariable = QStringLiteral("KVX_KEYRING_SESSION");
// Set in the child: it never starts another (a session that could not be made fails the test there).
const QString ChildVariable = QStringLiteral("KVX_SESSION_CHILD");

QString currentTestFilter() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return QStringLiteral("--gtest_filter=%1.%2")
        .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()));
}

} // namespace

void RunCurrentTestInChild(QProcess& child, const QProcessEnvironment& env) {
    child.setArguments(child.arguments() << currentTestFilter());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start();
    const bool ended = child.waitForFinished(240000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (!ended) {
        child.kill();
        child.waitForFinished();
        ADD_FAILURE() << "the test did not end in its child process:\n" << output.toStdString();
    } else if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        ADD_FAILURE() << "the test failed in its child process:\n" << output.toStdString();
    } else if (!output.contains(QStringLiteral("[  PASSED  ] 1 test"))) {
        ADD_FAILURE() << "the child process ran no test:\n" << output.toStdString();
    }
}

bool InSession(Session session) {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (session == Session::NoBus)
        return env.value(BusVariable) == NoBusAddress;
    return env.value(KeyringSessionVariable) == QLatin1String("1");
}

bool RanInChildSession(Session session) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (InSession(session) || env.contains(ChildVariable))
        return false;
    env.insert(ChildVariable, QStringLiteral("1"));
    const QString self = QCoreApplication::applicationFilePath();
    QProcess child;
    if (session == Session::NoBus) {
        env.insert(BusVariable, NoBusAddress);
        child.setProgram(self);
    } else {
        child.setProgram(QStringLiteral(KVX_SOURCE_DIR "/tests/keyring-session"));
        child.setArguments({self});
    }
    RunCurrentTestInChild(child, env);
    return true;
}

bool RanInWrappedChild(const QStringList& wrapper, const QString& variable, const QString& value) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (env.contains(variable))
        return false;
    env.insert(variable, value);
    QProcess child;
    child.setProgram(wrapper.value(0));
    child.setArguments(wrapper.mid(1) << QCoreApplication::applicationFilePath());
    RunCurrentTestInChild(child, env);
    return true;
}

} // namespace kvxtest
