#include "core/ErrorLog.h"

#include "core/AppGlobals.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <mutex>

namespace {
std::mutex logMutex;
}

void WriteErrorLog(int first, int second, int third, const QString& code, const QString& message) {
    try {
        const QDateTime now = QDateTime::currentDateTime();
        const QString entry = QChar(0xFEFF) +
                              QStringLiteral("[%1] [%2] [%3_%4_%5] ")
                                  .arg(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), code)
                                  .arg(first)
                                  .arg(second)
                                  .arg(third) +
                              message + QStringLiteral("\r\n");
        QByteArray bytes(reinterpret_cast<const char*>(entry.utf16()), entry.size() * 2);
        if (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
            for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
                std::swap(bytes[i], bytes[i + 1]);
        }
        const QString folder = AppPath(QStringLiteral("ErrorLog"));
        std::lock_guard lock(logMutex);
        QDir().mkpath(folder);
        QFile f(folder + QLatin1Char('/') + now.toString(QStringLiteral("yyyy-MM-dd")) +
                QStringLiteral(".txt"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write(bytes);
    } catch (...) {
    }
}
