/*
 * Gives the backup tests a program state of their own, with a fresh TClt_DM1 and a known operator,
 * and helpers to fill and inspect the data file, archives and folders. The database helpers that
 * read rows or add notes open a new connection on each call, so they see what the tested code has
 * committed and hold nothing open in between.
 */
#include "admin/BackupFixture.h"

#include "core/DataAccess.h"
#include "core/DataConnection.h"
#include "platform/office/ZipArchive.h"
#include "platform/report/TemplateFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

// The old operator is saved in the initialiser list, before the body overwrites the global.
BackupFixture::BackupFixture() : oldOperator(CurrentOperatorName) {
    CurrentOperatorName = QStringLiteral("管理员");
    dm = std::make_unique<TClt_DM1>();
    // Backups of the fixed times the tests use are older than any retention.
    dm->B_retentiondays = 0;
}

// Released by hand, because as a member dm would only go after this body, when the operator is
// already changed back.
BackupFixture::~BackupFixture() {
    dm.reset();
    CurrentOperatorName = oldOperator;
}

// Each row becomes "kind|time|path|operator", oldest key first; tests split it and take the path
// at index 2.
QStringList BackupFixture::logRows() const {
    QStringList rows;
    db::Connection c(folder.dataFile());
    auto st = c.prepare(
        QStringLiteral("select accountname,bakdate,bakfile,operator from xt_baklog order by baklogid"));
    while (st.step())
        rows << QStringList{st.value(0).toString(), st.value(1).toString(), st.value(2).toString(),
                            st.value(3).toString()}
                    .join(QLatin1Char('|'));
    return rows;
}

// A failed insert marks the test as failed but lets it run on.
void BackupFixture::addLogRow(const QString& kind, const QDateTime& when, const QString& archive) const {
    const QString failed =
        InsertTableRow(ReadBack::No, nullptr, QStringLiteral("xt_baklog"),
                       {{QStringLiteral("accountname"), kind},
                        {QStringLiteral("bakdate"), when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
                        {QStringLiteral("bakfile"), archive},
                        {QStringLiteral("operator"), QStringLiteral("管理员")}},
                       SqlText::equals(QStringLiteral("baklogid"), 0), QStringLiteral("备份日志"),
                       QStringLiteral("baklogid"), CodeColumn::AsGiven, 0, {}, {});
    EXPECT_EQ(failed, QString());
}

// Each note gets its own transaction, with the next key read inside it. The detail keys derive
// from it: note 7 gets 71 and 72, note 8 gets 81 and 82.
QList<qint64> BackupFixture::addNotes(int count, const QString& prefix) const {
    db::Connection c(folder.dataFile());
    QList<qint64> keys;
    for (int i = 0; i < count; ++i) {
        db::Transaction t(c);
        const qint64 id =
            c.scalar(QStringLiteral("select coalesce(max(saleid),0)+1 from ss_sale")).toLongLong();
        c.execute(QStringLiteral("insert into ss_sale(saleid,billcode,billdate) values(?,?,?)"),
                  {id, prefix + QString::number(id), QStringLiteral("2023-08-29")});
        for (int row = 1; row <= 2; ++row)
            c.execute(QStringLiteral("insert into ss_saledetail(saledetailid,saleid,qty) values(?,?,?)"),
                      {id * 10 + row, id, row});
        t.commit();
        keys << id;
    }
    return keys;
}

// The table name goes into the SQL as it is, since a name cannot be bound as a parameter.
QStringList BackupFixture::tableRows(const QString& databaseFile, const QString& table) {
    QStringList rows;
    db::Connection c(databaseFile);
    auto st = c.prepare(QStringLiteral("select * from ") + table + QStringLiteral(" order by 1"));
    while (st.step()) {
        QStringList values;
        for (int i = 0; i < st.columnCount(); ++i)
            values << st.value(i).toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

QMap<QString, QByteArray> BackupFixture::archiveEntries(const QString& archive) {
    QMap<QString, QByteArray> entries;
    office::ZipReader zip(archive);
    QTemporaryDir out;
    for (int i = 0; i < zip.entries().size(); ++i) {
        // Extracted under its index, so folders in an entry's name do not matter.
        const QString target = out.filePath(QString::number(i));
        // An entry that fails to extract, or exceeds 4 GiB, is missing from the result.
        if (zip.extract(i, target, qint64(1) << 32).isEmpty())
            entries.insert(zip.entries()[i].name, readFile(target));
    }
    return entries;
}

QByteArray BackupFixture::readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BackupFixture::writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // On failure this leaves only the helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Keys are relative paths, so two folders can be compared directly. Empty folders leave no trace.
QMap<QString, QByteArray> BackupFixture::folderFiles(const QString& path) {
    QMap<QString, QByteArray> files;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        files.insert(QDir(path).relativeFilePath(f), readFile(f));
    }
    return files;
}

// A missing folder counts as empty too.
bool BackupFixture::stagingEmpty() const {
    return QDir(file(QStringLiteral("T_Zip")))
        .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

QByteArray BackupFixture::templateText() {
    return report::templateToXml(report::ReportTemplate());
}
