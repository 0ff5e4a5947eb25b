#pragma once

// A fresh program folder with its pool, SQL look-ups on its data file and builders of save requests.
// Shared by the save-engine and the learning tests.

#include "core/AppGlobals.h"
#include "core/ChangeSetEntries.h"
#include "core/SaveRequest.h"
#include "platform/db/ConnectionManager.h"
#include "support/TempAppFolder.h"

#include <QDir>
#include <QJsonObject>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace kvxtest {

using Fields = QList<QPair<QString, QJsonValue>>;

// The top of a request; the defaults describe a new delivery note with one detail table.
struct RequestHead {
    QString modalFlag = "1";
    QString billFlag = "0";
    int updateFlag = 1;
    QString table = "ss_sale";
    QString pkName = "saleid";
    qint64 pkId = 0;
    QString billCode;
    QString billId = "4";
    int detailTables = 1;
    QJsonValue check = QString();
    // Insert: the column and value lists; update: the set list.
    Fields master;
};

inline SaveRequest MakeRequest(const RequestHead& h) {
    QStringList columns;
    QJsonArray values;
    QJsonObject set;
    for (const auto& [c, v] : h.master) {
        columns << c;
        values << v;
        set.insert(c, v);
    }
    SaveRequest r;
    AddTextPair(r, "modalflag", h.modalFlag);
    AddTextPair(r, "billflag", h.billFlag);
    AddTextPair(r, "updateflag", QString::number(h.updateFlag));
    AddTextPair(r, "m_tbname", h.table);
    AddTextPair(r, "m_fldname", h.updateFlag == 1 ? columns.join(',') : QString());
    r.insert("m_content", h.updateFlag == 1   ? QJsonValue(values)
                          : h.updateFlag == 2 ? QJsonValue(set)
                                              : QJsonValue(QString()));
    AddTextPair(r, "m_pkname", h.pkName);
    r.insert("m_pkid", double(h.pkId));
    AddTextPair(r, "m_billcodde", h.billCode);
    AddTextPair(r, "m_billid", h.billId);
    AddTextPair(r, "d_tbcnt", QString::number(h.detailTables));
    r.insert("m_checkfld", h.check);
    return r;
}

struct DetailRows {
    QList<Fields> inserts;
    QList<QPair<qint64, Fields>> edits;
    QList<qint64> deletes;
};

// Adds detail table t with its rows, as the change-set builder does.
inline void AddDetailRows(SaveRequest& r, int t, const QString& table, const QString& keyColumn,
                          const DetailRows& rows) {
    DeltaFragments& f = r.fragments();
    f = {};
    for (const Fields& row : rows.inserts) {
        QStringList columns;
        QJsonArray values;
        for (const auto& [c, v] : row) {
            columns << c;
            values << v;
        }
        f.inserts << InsertEntry(columns.join(','), values, keyColumn);
    }
    for (const auto& [key, row] : rows.edits) {
        QJsonObject set;
        for (const auto& [c, v] : row)
            set.insert(c, v);
        f.edits << EditEntry(set, keyColumn, key);
    }
    for (qint64 key : rows.deletes)
        f.deletes << DeleteEntry(keyColumn, key);
    AddChangeSetEntries(r, t, table);
}

inline Fields NoteHeader(const QString& customer) {
    return {{"billsource", 0}, {"billdate", "2025-03-01"}, {"op_name", "管理员"}, {"billtype", 0},
            {"companyid", 0},  {"kh_name", customer},      {"totalamt", 10.5}};
}

inline Fields NoteRow(const QString& name, double qty = 1, double price = 2.5) {
    return {{"goodsid", QJsonValue::Null}, {"tablecode", ""}, {"name", name}, {"qty", qty}, {"price", price}};
}

// A new note request with the given rows.
inline SaveRequest NewNoteRequest(const Fields& header, const QList<Fields>& rows,
                                  const QString& billCode = {}) {
    RequestHead h;
    h.master = header;
    h.billCode = billCode;
    SaveRequest r = MakeRequest(h);
    AddDetailRows(r, 0, "ss_saledetail", "saledetailid", {rows, {}, {}});
    return r;
}

class SaveFixture : public ::testing::Test {
protected:
    TempAppFolder folder;
    TestPool pool{folder};

    void SetUp() override { CurrentOperatorName = QStringLiteral("管理员"); }

    // The rows of a select, each row's values joined by "|" (null as "<null>").
    QStringList rows(const QString& sql) {
        auto c = ConnectionPool->open(DataPoolName);
        db::Statement s = c->prepare(sql);
        QStringList out;
        while (s.step()) {
            QStringList values;
            for (int i = 0; i < s.columnCount(); ++i)
                values << (s.isNull(i) ? QStringLiteral("<null>") : s.text(i));
            out << values.join('|');
        }
        return out;
    }

    QString value(const QString& sql) {
        const QStringList r = rows(sql);
        return r.isEmpty() ? QString() : r.first();
    }

    void exec(const QString& sql) { ConnectionPool->open(DataPoolName)->exec(sql); }

    // Every row of every table, to compare the whole database before and after.
    QStringList dump() {
        QStringList out;
        for (const QString& table : rows("select name from sqlite_master where type='table' order by name"))
            out << table << rows("select * from " + table + " order by rowid");
        return out;
    }

    // The entries of the error log with the code.
    QStringList errorLog(const QString& code) {
        QStringList out;
        const QDir dir(folder.file("ErrorLog"));
        for (const QString& name : dir.entryList(QDir::Files)) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::ReadOnly);
            QStringDecoder decode(QStringConverter::Utf16LE);
            const QString text = decode.decode(f.readAll());
            for (const QString& line : text.split("\r\n", Qt::SkipEmptyParts)) {
                if (line.contains("[" + code + "]"))
                    out << line;
            }
        }
        return out;
    }
};

} // namespace kvxtest
