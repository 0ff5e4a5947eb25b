/*
 * Gives database tests a view of today's error log and puts the global page size back after each
 * test. errorLog reads the file afresh on each call, so lines written during a test show up at
 * once.
 */
#pragma once

#include "core/DataAccess.h"
#include "db/DbFixture.h"

#include <QDate>
#include <QFile>

// The database fixture with the lines of today's error log and the page size restored afterwards.
class CoreDbFixture : public DbFixture {
protected:
    int oldPageSize = ListPageSize;

    ~CoreDbFixture() override { ListPageSize = oldPageSize; }

    QStringList errorLog() const {
        QFile f(folder.file("ErrorLog/" + QDate::currentDate().toString("yyyy-MM-dd") + ".txt"));
        // A file that cannot be opened counts as an empty log.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = f.readAll();
        // Two bytes make one UTF-16 unit, hence the halved size.
        QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        text.remove(QChar(0xFEFF));
        return text.split("\r\n", Qt::SkipEmptyParts);
    }

    QStringList logLines(const QString& code) const { return errorLog().filter("] [" + code + "] "); }

    qint64 count(const QString& sql, const QVariantList& values = {}) {
        return connection->scalar(sql, values).toLongLong();
    }
};
