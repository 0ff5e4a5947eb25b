#pragma once

#include "core/AppGlobals.h"
#include "platform/db/Connection.h"
#include "shell/Clt_DM2.h"
#include "support/QtPrinters.h"
#include "support/TempAppFolder.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// A program folder with its pool and data module, the operator 管理员 logged in, and helpers to look at
// what a backup wrote.
class BackupFixture : public ::testing::Test {
protected:
    BackupFixture();
    ~BackupFixture() override;

    QString file(const QString& relative) const { return folder.file(relative); }
    // Rows of xt_baklog as "accountname|bakdate|bakfile|operator", by key.
    QStringList logRows() const;
    void addLogRow(const QString& kind, const QDateTime& when, const QString& archive) const;
    // Adds delivery notes with two rows each, in one transaction per note; returns their keys.
    QList<qint64> addNotes(int count, const QString& prefix = QStringLiteral("N")) const;
    // The text of every row of a table, ordered by its first column.
    static QStringList tableRows(const QString& databaseFile, const QString& table);
    // Entry names of an archive with their bytes.
    static QMap<QString, QByteArray> archiveEntries(const QString& archive);
    static QByteArray readFile(const QString& path);
    static void writeFile(const QString& path, const QByteArray& bytes);
    // Files below a folder as relative paths with their bytes.
    static QMap<QString, QByteArray> folderFiles(const QString& path);
    bool stagingEmpty() const;
    // The text of a template file that reads back as a template.
    static QByteArray templateText();

    kvxtest::TempAppFolder folder;
    kvxtest::TestPool pool{folder};
    std::unique_ptr<TClt_DM1> dm;
    QString oldOperator;
};
