#pragma once

#include "StoredNote.h"
#include "core/AppGlobals.h"
#include "core/PrintDataContract.h"
#include "core/SystemSettings.h"
#include "platform/db/ConnectionManager.h"
#include "printing/PrintBill.h"
#include "shell/Clt_DM2.h"
#include "support/MessageRecorder.h"
#include "support/QtPrinters.h"
#include "support/TempAppFolder.h"

#include <QDate>
#include <QProcess>
#include <gtest/gtest.h>

// The text of a written PDF file, laid out as on its pages (pdftotext).
inline QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The styles the program folder is laid out with.
inline constexpr int NoteStyle = 1;
inline constexpr int StatementStyle = 2;
inline constexpr int LabelStyle = 3;

// A fresh program folder with its data module as the run's, the operator and the company set, and every
// message box answered.
class PrintFixture : public ::testing::Test {
protected:
    kvxtest::TempAppFolder folder;
    kvxtest::TestPool pool{folder};
    TClt_DM1 dm;
    kvxtest::MessageRecorder messages;
    db::PooledConnection connection = ConnectionPool->open(DataPoolName);

    PrintFixture() {
        BuildPrintDataContract();
        Clt_DM1 = &dm;
        CompanyName = QStringLiteral("华南五金");
        CurrentOperatorName = QStringLiteral("管理员");
        PrintPreviewFlag = false;
        applyFolderSettings();
    }
    ~PrintFixture() override {
        Clt_DM1 = nullptr;
        PrintPreviewFlag = false;
    }

    // The business settings of the program folder's data file, as the start reads them.
    void applyFolderSettings() {
        db::Statement st = connection->prepare("select cfgkey,cfgvalues from xt_accountset where typeflag=0");
        while (st.step())
            ApplySystemSetting(st.text(0), st.text(1));
    }

    int storeNote(int saleid, int rows, const QList<int>& labels = {}) {
        return printtest::storeNote(*connection, saleid, rows, labels);
    }
    static QString billCode(int saleid) { return printtest::billCode(saleid); }

    qint64 scalar(const QString& sql, const QVariantList& values = {}) {
        return connection->scalar(sql, values).toLongLong();
    }
    qint64 printCount(int saleid) { return scalar("select printqty from ss_sale where saleid=?", {saleid}); }
    qint64 logRows(int saleid) { return scalar("select count(*) from xt_log where billid=?", {saleid}); }

    // Direct prints go into this PDF file.
    QString printToFile() {
        const QString path = folder.file(QStringLiteral("printed.pdf"));
        dm.frxReport1.printOptions().outputFileName = path;
        return path;
    }

    // The style filled for an export over a stored note (or, for statements, over that note's rows).
    const report::PreparedReport& fillForExport(int style, int saleid) {
        PrintRequest r = request(style == StatementStyle ? 0 : saleid, style);
        r.condition = SqlText("b.saleid=?", {saleid});
        r.exportFlag = true;
        const PrintBillResult result = PrintBill(r);
        EXPECT_EQ(result.status, PrintBillResult::Status::Filled) << result.error.toStdString();
        return dm.frxReport1.prepared();
    }

    static PrintRequest request(int saleid, int printcfgid) {
        PrintRequest r;
        r.saleid = saleid;
        r.printcfgid = printcfgid;
        return r;
    }
};
