// The program's start, from launching the process to the login window shown (the data file checks, the
// settings and the login list included), against a bare Qt Widgets program showing a window with a caption
// and a text box (which, like the login window, has Qt read the font configuration and load fonts): both
// timed as whole processes on the offscreen platform, at most 1.5x. The same bare program showing an empty
// window, which loads no fonts, is timed beside them for information.

#include "InTurn.h"
#include "appfolder/AppFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// A program folder of its own, with the program linked into it (the program finds its files beside itself).
struct ProgramFolder {
    QTemporaryDir dir;
    QString program;
    ProgramFolder() {
        const QString error = appfolder::layoutAppFolder(QStringLiteral(KVX_SOURCE_DIR), dir.path());
        if (!error.isEmpty())
            std::fprintf(stderr, "cannot lay out the program folder: %s\n", qPrintable(error));
        program = dir.filePath(QStringLiteral("KVX91Clt"));
        const QByteArray from = QFile::encodeName(QStringLiteral(KVX_PROGRAM));
        if (::link(from.constData(), QFile::encodeName(program).constData()) != 0)
            QFile::copy(QStringLiteral(KVX_PROGRAM), program);
    }
};

ProgramFolder& folder() {
    static ProgramFolder f;
    return f;
}

// Starts the program and waits until it has shown its first window; gives that window's title and the time
// from the start to the title's arrival (the process's end afterwards is not counted).
QString runUntilShown(const QString& program, double* seconds = nullptr, const QStringList& arguments = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KVX_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    p.start(program, arguments);
    QByteArray out;
    while (!out.contains('\n') && p.waitForReadyRead(30000))
        out += p.readAllStandardOutput();
    if (seconds)
        *seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    out += p.readAllStandardOutput();
    return QString::fromUtf8(out).trimmed();
}

InTurn& startUps() {
    // Until the title of the first window arrives; the process's end afterwards is not counted.
    const auto untilShown = [](QString program, QString title, QStringList arguments = {}) -> InTurn::Job {
        return [program, title, arguments] {
            double seconds = 0;
            return runUntilShown(program, &seconds, arguments) == title ? seconds : -1.0;
        };
    };
    static InTurn inTurn({"base", "ours", "empty"},
                         {untilShown(QStringLiteral(KVX_BARE_WINDOW), QStringLiteral("empty")),
                          untilShown(folder().program, QStringLiteral("系统登陆")),
                          untilShown(QStringLiteral(KVX_BARE_WINDOW), QStringLiteral("empty"), {"empty"})});
    return inTurn;
}

void BM_StartUpInTurn(benchmark::State& state) {
    startUps().run(state, "a program did not show its first window");
}

BENCHMARK(BM_StartUpInTurn)->Unit(benchmark::kMillisecond)->MinTime(4.0)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    folder();
    runUntilShown(folder().program); // the first start of a folder upgrades and indexes its files
    benchmark::RunSpecifiedBenchmarks();
    startUps().printRatio("start-up to the login window / bare Qt window", 1.5);
    if (startUps().medianMs(2) > 0)
        std::printf("(the login window against a bare Qt window with nothing in it: %.2fx)\n",
                    startUps().medianMs(1) / startUps().medianMs(2));
    benchmark::Shutdown();
    return 0;
}
