#include "support/TempAppFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// An X server of the test's own (Xvfb picks a free display and names it).
class VirtualDisplay {
public:
    VirtualDisplay() {
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                 QStringLiteral("-screen"), QStringLiteral("0"),
                                                 QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                                 QStringLiteral("tcp")});
        if (!m_server.waitForStarted(5000))
            return;
        QElapsedTimer timer;
        timer.start();
        while (!m_server.canReadLine() && timer.elapsed() < 10000)
            m_server.waitForReadyRead(200);
        const QByteArray number = m_server.readLine().trimmed();
        if (!number.isEmpty())
            m_name = QStringLiteral(":") + QString::fromLatin1(number);
    }
    ~VirtualDisplay() {
        m_server.terminate();
        if (!m_server.waitForFinished(3000)) {
            m_server.kill();
            m_server.waitForFinished(3000);
        }
    }
    const QString& name() const { return m_name; }

    // The names of the top-level windows shown on the display.
    QStringList windowNames() const {
        QProcess tree;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_name);
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        tree.setProcessEnvironment(env);
        tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
        tree.waitForFinished(5000);
        QStringList names;
        static const QRegularExpression named(QStringLiteral("^\\s+0x[0-9a-f]+ \"(.*)\": "));
        for (const QString& line : QString::fromUtf8(tree.readAllStandardOutput()).split(u'\n')) {
            const QRegularExpressionMatch m = named.match(line);
            if (m.hasMatch())
                names << m.captured(1);
        }
        return names;
    }

private:
    QProcess m_server;
    QString m_name;
};

// The program started from a copy of itself in a fresh program folder, as a shop starts it.
class ProgramRun {
public:
    ProgramRun(const kvxtest::TempAppFolder& folder, const QString& display) {
        const QString program = folder.file(QStringLiteral("KVX91Clt"));
        QFile::copy(QStringLiteral(KVX_PROGRAM), program);
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(folder.path());
        m_process.start(program, {});
    }
    ~ProgramRun() {
        m_process.kill();
        m_process.waitForFinished(3000);
    }

private:
    QTemporaryDir m_runtime;
    QProcess m_process;
};

TEST(X11TitleTest, AMessageBoxIsTitledWithItsCaptionAlone) {
    const VirtualDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
    kvxtest::TempAppFolder folder;
    ASSERT_TRUE(QFile::remove(folder.dataFile())); // the start then stops with "数据文件丢失！"
    const ProgramRun run(folder, display.name());
    QStringList names;
    QElapsedTimer timer;
    timer.start();
    while (!names.contains(QStringLiteral("提示")) && timer.elapsed() < 30000) {
        QThread::msleep(100);
        names = display.windowNames();
        if (std::any_of(names.begin(), names.end(), [](const QString& n) { return n.startsWith(u"提示"); }))
            break;
    }
    EXPECT_TRUE(names.contains(QStringLiteral("提示"))) << names.join(" | ").toStdString();
    for (const QString& n : names)
        EXPECT_FALSE(n.contains(QStringLiteral(" — "))) << n.toStdString();
}

} // namespace
