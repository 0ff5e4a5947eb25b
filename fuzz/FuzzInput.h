#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

// A folder of this fuzzing process for readers that take a path.
inline const QString& fuzzFolder() {
    static const QString path = [] {
        const QString p = QDir::temp().filePath(QStringLiteral("kvx-fuzz-%1").arg(getpid()));
        QDir().mkpath(p);
        return p;
    }();
    return path;
}

// The input of one run written to a file of that folder.
inline QString writeFuzzFile(const char* name, const uint8_t* data, size_t size) {
    const QString path = fuzzFolder() + QLatin1Char('/') + QLatin1String(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}
