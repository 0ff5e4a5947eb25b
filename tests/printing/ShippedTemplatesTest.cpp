// A program folder laid out by an earlier release gets this release's templates at start, unless the shop
// changed them: the forms an earlier release wrote into Print_bak/ and Print/ are those recorded in
// data/print/earlier/.

#include "printing/ShippedTemplates.h"
#include "PrintFixture.h"
#include "core/UpdateLogFile.h"
#include "platform/report/Report.h"
#include "support/DrawnTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace {

const QString EarlierFolder = QStringLiteral(KVX_SOURCE_DIR "/data/print/earlier/");
const QString CurrentFolder = QStringLiteral(KVX_SOURCE_DIR "/data/print/");

QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(content);
}

struct FolderFile {
    const char* file;   // in the program folder
    const char* sample; // the sample of its kind
};

// The samples and the three delivered styles' templates.
const FolderFile Files[] = {
    {"Print_bak/Sample_Sale.fr3", "Sample_Sale.fr3"},
    {"Print_bak/Sample_Account.fr3", "Sample_Account.fr3"},
    {"Print_bak/Sample_Barcode.fr3", "Sample_Barcode.fr3"},
    {"Print/ss_sale1.fr3", "Sample_Sale.fr3"},
    {"Print/ss_account1.fr3", "Sample_Account.fr3"},
    {"Print/ss_barcode1.fr3", "Sample_Barcode.fr3"},
};

// The recorded forms of a sample other than the sample as it ships now, oldest first.
QStringList earlierForms(const QString& sample) {
    const QString base = sample.chopped(4);
    QStringList forms;
    for (const QString& f : QDir(EarlierFolder).entryList({base + ".*.fr3"}, QDir::Files, QDir::Name))
        if (bytes(EarlierFolder + f) != bytes(CurrentFolder + sample))
            forms << EarlierFolder + f;
    return forms;
}

// The form as the designer writes it when the shop opens it and saves it without a change.
QByteArray savedByTheDesigner(const QString& form, const QString& scratch) {
    report::Report r;
    EXPECT_EQ(r.loadFromFile(form), "");
    EXPECT_EQ(r.saveToFile(scratch), "");
    return bytes(scratch);
}

class ShippedTemplatesTest : public PrintFixture {
protected:
    // The folder as the earlier release `back` releases before this one left it (1: the last one).
    void layOutEarlier(int back = 1) {
        for (const FolderFile& f : Files) {
            const QStringList forms = earlierForms(f.sample);
            ASSERT_GE(forms.size(), back) << f.sample;
            put(folder.file(f.file), bytes(forms[forms.size() - back]));
        }
    }
};

TEST_F(ShippedTemplatesTest, EveryEarlierFormAndTheStylesMadeFromItBecomeThisReleasesSample) {
    for (int back = 1; back <= int(earlierForms("Sample_Account.fr3").size()); ++back) {
        SCOPED_TRACE(back);
        for (const FolderFile& f : Files) {
            const QStringList forms = earlierForms(f.sample);
            put(folder.file(f.file), bytes(forms[std::max<qsizetype>(0, forms.size() - back)]));
        }
        UpgradeShippedTemplates();
        for (const FolderFile& f : Files) {
            SCOPED_TRACE(f.file);
            ASSERT_FALSE(bytes(CurrentFolder + f.sample).isEmpty());
            EXPECT_EQ(bytes(folder.file(f.file)), bytes(CurrentFolder + f.sample));
        }
    }
}

// The last release's note saved without a change by the designer and a statement the shop designed: the
// first becomes this release's sample, the second stays; both print every figure whole, with the places of
// the settings, and the rows add up to the printed total.
TEST_F(ShippedTemplatesTest, ATemplateSavedUnchangedIsUpgradedAndADesignedOneStaysAndBothPrintWhole) {
    layOutEarlier();
    const QString lastNote = earlierForms("Sample_Sale.fr3").last();
    const QByteArray saved = savedByTheDesigner(lastNote, folder.file("scratch.fr3"));
    ASSERT_NE(saved, bytes(lastNote));
    put(folder.file("Print/ss_sale1.fr3"), saved);
    QByteArray designed = bytes(earlierForms("Sample_Account.fr3").last());
    designed.replace("对账单</Text>", "客户对账单</Text>");
    put(folder.file("Print/ss_account1.fr3"), designed);
    UpgradeShippedTemplates();
    EXPECT_EQ(bytes(folder.file("Print/ss_sale1.fr3")), bytes(CurrentFolder + "Sample_Sale.fr3"));
    EXPECT_EQ(bytes(folder.file("Print/ss_account1.fr3")), designed);

    const int id = storeNote(31, 3);
    const double amounts[] = {196000.1234, 219.85, 1.0051};
    for (int i = 0; i < 3; ++i)
        connection->execute("update ss_saledetail set qty=1,price=?,newprice=?,amt=? where saledetailid=?",
                            {amounts[i], amounts[i], amounts[i], id * 1000 + i + 1});
    connection->execute("update ss_sale set totalamt=? where saleid=?", {196220.9785, id});
    for (const int style : {NoteStyle, StatementStyle}) {
        SCOPED_TRACE(style);
        const report::PreparedReport& prepared = fillForExport(style, id);
        ASSERT_FALSE(prepared.isEmpty());
        EXPECT_EQ(kvxtest::cutTexts(prepared).join(u'\n').toStdString(), "");
        QStringList rows, total;
        for (const report::PreparedItem& item : prepared.pages[0].items) {
            if (item.object->name == "RowAmount")
                rows << item.content;
            if (item.object->name == "TotalAmount")
                total << item.content;
        }
        EXPECT_EQ(rows, QStringList({"196,000.1234", "219.85", "1.0051"}));
        EXPECT_EQ(total, QStringList{"196,220.9785"});
    }
}

TEST_F(ShippedTemplatesTest, TemplatesTheShopChangedAndOtherFilesStayAsTheyAre) {
    layOutEarlier();
    QByteArray changed = bytes(earlierForms("Sample_Sale.fr3").last());
    changed.replace("送货单</Text>", "出货单</Text>");
    put(folder.file("Print/ss_sale1.fr3"), changed);
    // A statement style whose file holds a note's sample is not a sample of its own kind.
    const QByteArray note = bytes(earlierForms("Sample_Sale.fr3").first());
    put(folder.file("Print/ss_account1.fr3"), note);
    put(folder.file("Print/ss_barcode1.fr3"), "no template");
    UpgradeShippedTemplates();
    EXPECT_EQ(bytes(folder.file("Print/ss_sale1.fr3")), changed);
    EXPECT_EQ(bytes(folder.file("Print/ss_account1.fr3")), note);
    EXPECT_EQ(bytes(folder.file("Print/ss_barcode1.fr3")), "no template");
    EXPECT_EQ(bytes(folder.file("Print_bak/Sample_Sale.fr3")), bytes(CurrentFolder + "Sample_Sale.fr3"));

    // A second start finds nothing of an earlier release.
    UpgradeShippedTemplates();
    EXPECT_EQ(bytes(folder.file("Print/ss_sale1.fr3")), changed);
}

// Every file a start replaces is kept whole in Print_bak/替换前/, and the release notes the window 升级日志
// shows name it, where it went and why; a second start replaces and adds nothing.
TEST_F(ShippedTemplatesTest, EveryReplacedTemplateIsKeptAndTheReleaseNotesNameIt) {
    layOutEarlier();
    const QString notes = UpdateLogPath();
    put(notes, "\xEF\xBB\xBF" + QStringLiteral("升级日志\r\nV9.1\r\n").toUtf8());
    QMap<QString, QByteArray> before;
    for (const FolderFile& f : Files)
        before.insert(QString::fromUtf8(f.file), bytes(folder.file(f.file)));
    UpgradeShippedTemplates();
    const QString keptFolder = folder.file("Print_bak/替换前");
    const QStringList kept = QDir(keptFolder).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(kept.size(), int(std::size(Files))) << kept.join(u' ').toStdString();
    const QString log = QString::fromUtf8(bytes(notes));
    EXPECT_TRUE(bytes(notes).startsWith("\xEF\xBB\xBF" + QStringLiteral("升级日志\r\nV9.1\r\n").toUtf8()))
        << log.toStdString();
    for (const FolderFile& f : Files) {
        const QString file = QString::fromUtf8(f.file);
        const QString stem = QFileInfo(file).completeBaseName() + u'_';
        const auto copy = std::find_if(kept.begin(), kept.end(), [&](const QString& k) {
            return k.startsWith(stem) && bytes(keptFolder + u'/' + k) == before[file];
        });
        ASSERT_NE(copy, kept.end()) << f.file;
        EXPECT_TRUE(log.contains(file + QStringLiteral(" 是以前版本附带的样板")) &&
                    log.contains(QStringLiteral("原文件保存为 Print_bak/替换前/") + *copy))
            << log.toStdString();
    }
    UpgradeShippedTemplates();
    EXPECT_EQ(QDir(keptFolder).entryList(QDir::Files).size(), kept.size());
    EXPECT_EQ(QString::fromUtf8(bytes(notes)), log);
}

} // namespace
