#pragma once

#include <QFile>
#include <QStringList>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace kvxtest {

// The system's table of file locks (/proc/locks) on one file, each as "kind type start end": "OFDLCK READ 128
// 128" (a lock on an open file description) or "POSIX WRITE 120 120". Empty when the file does not exist.
inline QStringList LocksOnFile(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    const QString id = QStringLiteral("%1:%2:%3")
                           .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(st.st_ino);
    QFile table(QStringLiteral("/proc/locks"));
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList found;
    // "1: POSIX  ADVISORY  READ 4305 fe:00:10952740 128 128"; a waiting lock's line has "->" after its
    // number.
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QStringList f = QString::fromLatin1(line).split(u' ', Qt::SkipEmptyParts);
        if (f.size() < 8 || f.contains(QStringLiteral("->")))
            continue;
        if (f[5] == id)
            found << QStringLiteral("%1 %2 %3 %4").arg(f[1], f[3], f[6], f[7]);
    }
    return found;
}

// Whether the table holds a lock of that type ("READ", "WRITE") over the byte range (end -1: to the end).
inline bool HasLock(const QStringList& locks, const QString& type, qint64 start, qint64 end) {
    for (const QString& l : locks) {
        const QStringList f = l.split(u' ');
        if (f[1] == type && f[2].toLongLong() == start && f[3] == (end < 0 ? "EOF" : QString::number(end)))
            return true;
    }
    return false;
}

} // namespace kvxtest
