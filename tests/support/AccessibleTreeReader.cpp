/*
 * Reads this process's accessible objects and focus events through Python clients in child
 * processes and turns their JSON into structs. The clients put their questions to this very
 * process, so the waits for their output run an event loop instead of blocking. A tree is read by
 * a client that runs once and ends; the focus listener keeps its client, waits for its "ready"
 * line, and then trades one "sync" for one line of events at each take. Trees are flat lists in
 * which an object names its parent by position, and the lookups count on parents standing before
 * their children.
 */
#include "support/AccessibleTreeReader.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>

#include <functional>

namespace kvxtest {

namespace {

const QString Client = QStringLiteral(KVX_SOURCE_DIR "/tests/support/accessible_tree.py");
const QString FocusClient = QStringLiteral(KVX_SOURCE_DIR "/tests/support/accessible_focus.py");

// Runs this process's events until the client's output meets the condition (asked as output comes) or a
// minute has gone; whether it was met.
bool runEventsUntil(QProcess& client, const std::function<bool()>& met) {
    // Asked before the loop, since output already buffered may bring no further signal. The
    // condition may consume a line, so its result is kept and not asked for again.
    bool done = met();
    if (done)
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&client, &QProcess::readyReadStandardOutput, &loop, [&] {
        if ((done = met()))
            loop.quit();
    });
    QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(60000);
    // A client that has already ended would send no finished signal, and the loop would sit out
    // the whole minute.
    if (client.state() != QProcess::NotRunning)
        loop.exec();
    return done;
}

QStringList strings(const QJsonValue& value) {
    QStringList list;
    for (const QJsonValue& v : value.toArray())
        list << v.toString();
    return list;
}

AccessibleObject objectOf(const QJsonObject& o) {
    AccessibleObject object;
    // A missing number reads as -1, the same as the struct's default for no parent or no index.
    object.parent = o.value(QLatin1String("parent")).toInt(-1);
    object.index = o.value(QLatin1String("index")).toInt(-1);
    object.role = o.value(QLatin1String("role")).toString();
    object.name = o.value(QLatin1String("name")).toString();
    object.states = strings(o.value(QLatin1String("states")));
    const QJsonArray extents = o.value(QLatin1String("extents")).toArray();
    // Anything but four numbers leaves the rectangle null, which stands for an object without a
    // component.
    if (extents.size() == 4)
        object.extents =
            QRect(extents[0].toInt(), extents[1].toInt(), extents[2].toInt(), extents[3].toInt());
    object.labelledBy = strings(o.value(QLatin1String("labelledBy")));
    object.columns = strings(o.value(QLatin1String("columns")));
    object.items = strings(o.value(QLatin1String("items")));
    return object;
}

} // namespace

// Climbs by the parent indices and prepends each step, so the application comes first. With 0
// application "A", 1 frame "Main" below it and 2 push button "OK" below that, pathOf(2) gives:
// application "A" / frame "Main" / push button "OK". An index out of range gives an empty text.
QString AccessibleTree::pathOf(int index) const {
    QStringList steps;
    for (int i = index; i >= 0 && i < objects.size(); i = objects[i].parent)
        steps.prepend(QStringLiteral("%1 \"%2\"").arg(objects[i].role, objects[i].name));
    return steps.join(QStringLiteral(" / "));
}

bool AccessibleTree::isWithin(int index, int ancestor) const {
    // Starts at the object itself, so an object is within itself; an index of -1 is within
    // nothing.
    for (int i = index; i >= 0 && i < objects.size(); i = objects[i].parent)
        if (i == ancestor)
            return true;
    return false;
}

// Goes down one level per index: at({0, 2}) finds the application's child 0, then that object's
// child 2. The search starts behind the parent, as children follow it in the list. An empty list
// gives the application, and after a step that finds nothing the result stays -1.
int AccessibleTree::at(const QList<int>& childIndices) const {
    int object = objects.isEmpty() ? -1 : 0;
    for (const int wanted : childIndices) {
        int child = -1;
        for (int i = object + 1; object >= 0 && i < objects.size() && child < 0; ++i)
            if (objects[i].parent == object && objects[i].index == wanted)
                child = i;
        object = child;
    }
    return object;
}

int AccessibleTree::focused() const {
    int innermost = -1;
    // An ancestor comes before its descendants in the list, so a focused object replaces the one
    // found so far only when it lies below it. With a focused dialog at 3 and a focused button
    // inside it at 5, the result is 5; a focused object in another branch changes nothing.
    for (int i = 0; i < objects.size(); ++i)
        if (objects[i].is("focused") && objects[i].role != QLatin1String("page tab") &&
            (innermost < 0 || isWithin(i, innermost)))
            innermost = i;
    return innermost;
}

AccessibleTree ReadAccessibleTree(QString* error) {
    QProcess client;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
    // A client that cannot be started reports an error and never finishes, so this signal has to
    // end the loop as well.
    QObject::connect(&client, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    client.start(QStringLiteral("/usr/bin/python3"), // Debian's, with its AT-SPI library

                 {Client, QString::number(QCoreApplication::applicationPid()), QStringLiteral("10")});
    deadline.start(60000);
    // The events run meanwhile: the program answers the client's questions.
    if (client.state() != QProcess::NotRunning)
        loop.exec();
    AccessibleTree tree;
    // Still running means the loop ended without the client's end, as when the minute has gone.
    if (client.state() != QProcess::NotRunning) {
        client.kill();
        client.waitForFinished();
        *error = QStringLiteral("the AT-SPI client did not end");
        return tree;
    }
    const QByteArray out = client.readAllStandardOutput();
    if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0) {
        *error = QStringLiteral("the AT-SPI client failed: ") + client.errorString() + u' ' +
                 QString::fromLocal8Bit(client.readAllStandardError());
        return tree;
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(out, &parse);
    // Empty output is no valid JSON and ends here too.
    if (parse.error != QJsonParseError::NoError) {
        *error = QStringLiteral("the AT-SPI client wrote no tree: ") + parse.errorString();
        return tree;
    }
    // The order of the array is kept, because the parent indices are positions in it.
    for (const QJsonValue& o : document.object().value(QLatin1String("objects")).toArray())
        tree.objects << objectOf(o.toObject());
    return tree;
}

AccessibleFocusListener::~AccessibleFocusListener() {
    if (m_client) {
        // The end of its input tells the client that no more requests come; one still running
        // after 5 s is killed, and the second wait collects it before the object is deleted.
        m_client->closeWriteChannel();
        if (!m_client->waitForFinished(5000))
            m_client->kill();
        m_client->waitForFinished();
        delete m_client;
    }
}

bool AccessibleFocusListener::start(QString* error) {
    m_client = new QProcess;
    m_client->start(QStringLiteral("/usr/bin/python3"),
                    {FocusClient, QString::number(QCoreApplication::applicationPid())});
    // The condition takes the "ready" line out of the buffer, so that take() finds only answers
    // there.
    const bool ready = runEventsUntil(
        *m_client, [&] { return m_client->canReadLine() && m_client->readLine().startsWith("ready"); });
    if (!ready)
        *error = QStringLiteral("the AT-SPI focus client did not listen: ") +
                 QString::fromLocal8Bit(m_client->readAllStandardError());
    return ready;
}

QList<AccessibleFocusEvent> AccessibleFocusListener::take(QString* error) {
    QList<AccessibleFocusEvent> events;
    if (!m_client || m_client->state() != QProcess::Running) {
        *error = QStringLiteral("the AT-SPI focus client does not run");
        return events;
    }
    m_client->write("sync\n");
    QByteArray line;
    // The line is read only once it is complete. Without an answer it stays empty, which parses to
    // no object and is reported as a failure.
    const bool answered = runEventsUntil(*m_client, [&] {
        if (!m_client->canReadLine())
            return false;
        line = m_client->readLine();
        return true;
    });
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!answered || !document.isObject()) {
        *error = QStringLiteral("the AT-SPI focus client told no events: ") +
                 QString::fromLocal8Bit(m_client->readAllStandardError());
        return events;
    }
    for (const QJsonValue& v : document.object().value(QLatin1String("events")).toArray()) {
        const QJsonObject o = v.toObject();
        events << AccessibleFocusEvent{
            o.value(QLatin1String("role")).toString(), o.value(QLatin1String("name")).toString(),
            o.value(QLatin1String("parentRole")).toString(), o.value(QLatin1String("parentName")).toString(),
            o.value(QLatin1String("gained")).toBool()};
    }
    return events;
}

} // namespace kvxtest
