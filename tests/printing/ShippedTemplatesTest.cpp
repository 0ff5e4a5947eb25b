// A program folder laid out by an earlier release gets this release's templates at start, unless the shop
// changed them: the earlier samples in earlier/ are the files that release wrote into Print_bak/ and Print/.

#include "printing/ShippedTemplates.h"
#include "PrintFixture.h"

#include <QFile>

namespace {

const QString EarlierFolder = QStringLiteral(KVX_SOURCE_DIR "/tests/printing/earlier/");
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

class ShippedTemplatesTest : public PrintFixture {
protected:
    void layOutEarlier() {
        for (const FolderFile& f : Files)
            put(folder.file(f.file), bytes(EarlierFolder + f.sample));
    }
};

TEST_F(ShippedTemplatesTest, EarlierSamplesAndTheStylesMadeFromThemBecomeThisReleasesSamples) {
    layOutEarlier();
    UpgradeShippedTemplates();
    for (const FolderFile& f : Files) {
        SCOPED_TRACE(f.file);
        ASSERT_FALSE(bytes(CurrentFolder + f.sample).isEmpty());
        EXPECT_EQ(bytes(folder.file(f.file)), bytes(CurrentFolder + f.sample));
    }
    // A note printed with the upgraded style shows the priced quantity and the tax.
    const int id = storeNote(31, 2);
    PrintRequest r = request(id, NoteStyle);
    r.exportFlag = true;
    ASSERT_EQ(PrintBill(r).status, PrintBillResult::Status::Filled);
    QStringList names;
    for (const report::PreparedItem& item : dm.frxReport1.prepared().pages[0].items)
        names << item.object->name;
    EXPECT_TRUE(names.contains("RowPricedQty"));
    EXPECT_TRUE(names.contains("RowTax"));
}

TEST_F(ShippedTemplatesTest, TemplatesTheShopChangedAndOtherFilesStayAsTheyAre) {
    layOutEarlier();
    QByteArray changed = bytes(EarlierFolder + "Sample_Sale.fr3");
    changed.replace("送货单</Text>", "出货单</Text>");
    put(folder.file("Print/ss_sale1.fr3"), changed);
    // A statement style whose file holds a note's sample is not a sample of its own kind.
    put(folder.file("Print/ss_account1.fr3"), bytes(EarlierFolder + "Sample_Sale.fr3"));
    const QByteArray current = bytes(folder.file("Print/ss_barcode1.fr3"));
    UpgradeShippedTemplates();
    EXPECT_EQ(bytes(folder.file("Print/ss_sale1.fr3")), changed);
    EXPECT_EQ(bytes(folder.file("Print/ss_account1.fr3")), bytes(EarlierFolder + "Sample_Sale.fr3"));
    EXPECT_EQ(bytes(folder.file("Print_bak/Sample_Sale.fr3")), bytes(CurrentFolder + "Sample_Sale.fr3"));
    EXPECT_EQ(bytes(folder.file("Print/ss_barcode1.fr3")), bytes(CurrentFolder + "Sample_Barcode.fr3"));
    EXPECT_NE(current, bytes(CurrentFolder + "Sample_Barcode.fr3"));

    // A second start finds nothing of an earlier release.
    UpgradeShippedTemplates();
    EXPECT_EQ(bytes(folder.file("Print/ss_sale1.fr3")), changed);
}

} // namespace
