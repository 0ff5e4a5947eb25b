/*
 * Formats a log entry, encodes it and appends it to the file of the day. The time is read once, so
 * the entry's stamp and the file's name agree even around midnight. Text and bytes are made before
 * the lock is taken, which then covers only the folder and the file.
 */
#include "core/ErrorLog.h"

#include "core/AppGlobals.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <mutex>

namespace {

// Entries of several threads are written one at a time.
std::mutex logMutex;

QString entryText(const QDateTime& now, int first, int second, int third, const QString& code,
                  const QString& message) {
    const QChar mark(0xFEFF);
    return mark + u'[' + now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("] [") + code +
           QStringLiteral("] [") + QString::number(first) + u'_' + QString::number(second) + u'_' +
           QString::number(third) + QStringLiteral("] ") + message + QStringLiteral("\r\n");
}

// The encoder adds no byte order mark by itself; the one in the file comes from entryText.
QByteArray utf16le(const QString& text) {
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return encoder.encode(text);
}

// The file is closed on return, still under the caller's lock.
void appendToFile(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(bytes);
}

} // namespace

void WriteErrorLog(int first, int second, int third, const QString& code, const QString& message) {
    try {
        const QDateTime now = QDateTime::currentDateTime();
        const QByteArray bytes = utf16le(entryText(now, first, second, third, code, message));
        const QString folder = AppPath(QStringLiteral("ErrorLog"));
        const QString fileName =
            folder + u'/' + now.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt");
        std::lock_guard lock(logMutex);
        if (QDir().mkpath(folder))
            appendToFile(fileName, bytes);
    } catch (...) {
    }
}
