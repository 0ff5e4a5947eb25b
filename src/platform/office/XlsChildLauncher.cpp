#include "platform/office/XlsChildLauncher.h"

#include "platform/office/SheetRows.h"
#include "platform/office/XlsChannel.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <sys/resource.h>

#include <functional>

namespace office {

namespace {

// The child may map this much: the file or the part it unpacks, the texts and the cells under the read's
// budget (768 MB), and the libraries it runs on.
constexpr rlim_t ChildAddressSpace = rlim_t(2) << 30;
constexpr rlim_t ChildSeconds = 300;
// Without a word from the child this long, it is taken as hung.
constexpr int SilentMilliseconds = 60000;
// How often a read looks whether it is to stop.
constexpr int PollMilliseconds = 100;
// A record longer than this is no record of the child's.
constexpr qsizetype LargestRecord = 16 << 20;

const QString ChildFailed = QStringLiteral("文件已损坏或不是有效的Excel工作簿（读取时出错）");

QString childPath() {
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(XlsReaderProgram);
    if (QFileInfo(beside).isExecutable())
        return beside;
#ifdef KVX_XLSREAD_BUILT
    // Test programs of the build run from their own folders.
    return QStringLiteral(KVX_XLSREAD_BUILT);
#else
    return beside;
#endif
}

const QString Stopped = QStringLiteral("已停止读取工作簿");

struct Reply {
    std::function<QString(const QString&)> name;
    std::function<QString(int, int, const QString&)> cell;
};

// Takes the complete records at the front of `pending`: "" to go on, else the reason to stop; `ended` once
// the end record came, with the child's result in `result`.
QString takeRecords(QByteArray& pending, const Reply& reply, bool& ended, QString& result) {
    QDataStream in(pending);
    qint64 used = 0;
    QString stop;
    while (!ended && stop.isEmpty()) {
        in.startTransaction();
        quint8 kind = 0;
        in >> kind;
        QString text;
        qint32 row = 0;
        qint32 column = 0;
        if (kind == quint8(XlsRecord::Cell))
            in >> row >> column;
        in >> text;
        if (!in.commitTransaction())
            break;
        used = in.device()->pos();
        switch (XlsRecord(kind)) {
        case XlsRecord::Name:
            stop = reply.name(text);
            break;
        case XlsRecord::Cell:
            stop = reply.cell(row, column, text);
            break;
        case XlsRecord::End:
            ended = true;
            result = text;
            break;
        default:
            stop = ChildFailed;
        }
    }
    if (in.status() == QDataStream::ReadCorruptData)
        stop = ChildFailed;
    pending.remove(0, used);
    if (stop.isEmpty() && !ended && pending.size() > LargestRecord)
        stop = ChildFailed;
    return stop;
}

QString runChild(const QString& program, const QStringList& arguments, const Reply& reply,
                 const ReadStopped& stopped) {
    QProcess child;
    child.setProgram(program);
    child.setArguments(arguments);
    child.setStandardInputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.setChildProcessModifier([] {
        const rlimit space{ChildAddressSpace, ChildAddressSpace};
        setrlimit(RLIMIT_AS, &space);
        const rlimit seconds{ChildSeconds, ChildSeconds};
        setrlimit(RLIMIT_CPU, &seconds);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
    });
    child.start(QIODevice::ReadOnly);
    if (!child.waitForStarted())
        return QStringLiteral("无法启动Excel读取程序：") + child.errorString();
    QByteArray pending;
    bool ended = false;
    QString result;
    QString stop;
    QElapsedTimer silent;
    silent.start();
    for (;;) {
        const bool ready = child.waitForReadyRead(PollMilliseconds);
        pending += child.readAllStandardOutput();
        stop = takeRecords(pending, reply, ended, result);
        if (!stop.isEmpty() || ended)
            break;
        if (stopped && stopped()) {
            stop = Stopped;
            break;
        }
        if (ready) {
            silent.restart();
            continue;
        }
        if (child.state() == QProcess::NotRunning)
            break;
        if (silent.hasExpired(SilentMilliseconds)) {
            stop = QStringLiteral("读取Excel工作簿超时");
            break;
        }
    }
    if (child.state() != QProcess::NotRunning) {
        if (!stop.isEmpty())
            child.kill();
        child.waitForFinished(stop.isEmpty() ? 5000 : -1);
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished();
        }
    }
    if (!stop.isEmpty())
        return stop;
    return ended ? result : ChildFailed;
}

} // namespace

QString listSheetsInChild(const QString& path, QStringList& names, const WorkbookLimits& limits,
                          const ReadStopped& stopped) {
    names.clear();
    MemoryBudget budget(limits.maxMemoryBytes);
    const auto name = [&](const QString& text) {
        if (names.size() >= MaxWorkbookSheets)
            return tooManySheetsRefusal();
        if (!budget.charge(2 * qint64(sizeof(QString)) + 2 * text.size()))
            return workbookMemoryRefusal(budget);
        names << text;
        return QString();
    };
    const QString error = runChild(childPath(), {QString::fromLatin1(limitsArgument(limits)), path},
                                   {name, [](int, int, const QString&) { return ChildFailed; }}, stopped);
    if (!error.isEmpty())
        names.clear();
    return error;
}

QString readSheetInChild(const QString& path, const QString& sheet, SheetTable& table,
                         const WorkbookLimits& limits, const ReadStopped& stopped) {
    return readSheetThrough(childPath(), path, sheet, table, limits, stopped);
}

QString readSheetThrough(const QString& program, const QString& path, const QString& sheet, SheetTable& table,
                         const WorkbookLimits& limits, const ReadStopped& stopped) {
    table = {};
    if (sheet.isEmpty())
        return missingSheetRefusal(sheet);
    // The child has bounded the table by what its sheet holds; here it is bounded by the budget.
    MemoryBudget budget(limits.maxMemoryBytes);
    SheetRows rows(limits, budget, limits.maxMemoryBytes);
    const QString error =
        runChild(program, {QString::fromLatin1(limitsArgument(limits)), path, sheet},
                 {[](const QString&) { return ChildFailed; },
                  [&](int row, int column, const QString& text) { return rows.set(row, column, text); }},
                 stopped);
    if (!error.isEmpty())
        return error;
    return rows.finish(table);
}

} // namespace office
