// Every shipped template prints every figure whole, with the places and separators the settings give it,
// at the widest figures the settings allow: a price of five integer digits at four places after discount,
// quantities of four integer digits at three places, totals over 1,000,000.

#include "PrintFixture.h"
#include "core/CapitalAmount.h"
#include "core/NoteSettings.h"
#include "core/Rounding.h"
#include "core/SystemSettings.h"
#include "note/NoteRowComputation.h"
#include "support/DrawnTexts.h"

namespace {

struct Settings {
    const char* name;
    int pointQty, pointPrice, pointAmt;
    bool separators;
    double taxrate;
};

void PrintTo(const Settings& s, std::ostream* os) {
    *os << s.name;
}

const Settings Tables[] = {
    {"integerQuantities", 0, 2, 2, true, 0},
    {"fourPlacePrices", 3, 4, 2, true, 0.13},
    {"wholeAmountsNoSeparators", 3, 4, 0, false, 0.13},
    {"threePlaceAmounts", 2, 4, 3, true, 0.13},
    {"fourPlaceAmounts", 3, 4, 4, true, 0.13},
};

// The places a printed figure shows ("12,345.6789" has 4) and whether it groups its thousands.
int placesOf(const QString& text) {
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? 0 : int(text.size() - point - 1);
}

class PrintedFigures : public PrintFixture, public ::testing::WithParamInterface<Settings> {
protected:
    void SetUp() override {
        const Settings& s = GetParam();
        for (const char* key : {"point_qty", "point_weight", "point_marea"})
            ApplySystemSetting(key, QString::number(s.pointQty));
        ApplySystemSetting("point_price", QString::number(s.pointPrice));
        ApplySystemSetting("point_amt", QString::number(s.pointAmt));
        for (const char* key : {"comma_qty", "comma_weight", "comma_marea", "comma_price", "comma_amt"})
            ApplySystemSetting(key, s.separators ? "1" : "0");
    }

    // A note of three rows at the widest figures, each row computed as the editor computes it.
    int storeWideNote(int saleid) {
        const Settings& s = GetParam();
        storeNote(saleid, 3, {1, 1, 1});
        const NoteSettings settings = CurrentNoteSettings();
        double totalQty = 0, totalTax = 0, total = 0;
        for (int i = 1; i <= 3; ++i) {
            NoteRowInput in;
            in.qty = RoundedValue(s.pointQty, 9876.54321 - i * 1111.111);
            in.price = 13717.4210;
            in.disc = 0.9;
            in.taxrate = s.taxrate;
            const NoteRowResult r = ComputeNoteRow(in, settings);
            connection->execute(
                "update ss_saledetail set qty=?,price=?,disc=?,newprice=?,taxrate=?,taxamt=?,amt=? "
                "where saledetailid=?",
                {in.qty, in.price, in.disc, r.newprice, in.taxrate, r.taxamt, r.amt, saleid * 1000 + i});
            totalQty += in.qty;
            totalTax += r.taxamt;
            total += r.amt;
        }
        EXPECT_GT(total, 1e6);
        connection->execute("update ss_sale set totalqty=?,totaltaxamt=?,totalamt=?,cnamt=? where saleid=?",
                            {totalQty, totalTax, total, AmountToCapital(total), saleid});
        return saleid;
    }

    static QStringList printed(const report::PreparedReport& prepared, const QString& name) {
        QStringList texts;
        for (const report::PreparedPage& page : prepared.pages)
            for (const report::PreparedItem& item : page.items)
                if (item.object->name == name)
                    texts << item.content;
        return texts;
    }
};

TEST_P(PrintedFigures, everyShippedTemplatePrintsEveryFigureWholeWithThePlacesOfTheSettings) {
    const Settings& s = GetParam();
    const int id = storeWideNote(41);
    const struct {
        int style;
        const char* sample;
    } styles[] = {{NoteStyle, "Sample_Sale.fr3"},
                  {StatementStyle, "Sample_Account.fr3"},
                  {LabelStyle, "Sample_Barcode.fr3"}};
    for (const auto& style : styles) {
        SCOPED_TRACE(style.sample);
        const report::PreparedReport& prepared = fillForExport(style.style, id);
        ASSERT_FALSE(prepared.isEmpty());
        EXPECT_EQ(kvxtest::cutTexts(prepared).join(u'\n').toStdString(), "");
        for (const QString& name : {"RowQty", "RowPrice", "RowAmount", "RowTax", "TotalAmount", "Price"}) {
            for (const QString& text : printed(prepared, name)) {
                SCOPED_TRACE(name.toStdString() + " " + text.toStdString());
                const int places = name.endsWith("Qty")     ? s.pointQty
                                   : name.endsWith("Price") ? s.pointPrice
                                                            : s.pointAmt;
                EXPECT_EQ(placesOf(text), places);
                if (text.size() - placesOf(text) > 4)
                    EXPECT_EQ(text.contains(u','), s.separators);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Printing, PrintedFigures, ::testing::ValuesIn(Tables));

class StoredPlaces : public PrintFixture {};

// A number stored with more places than the settings now show (an amount kept at 5 places by an earlier
// release, places lowered since) prints every place it has, so the printed rows add up to the printed total.
TEST_F(StoredPlaces, arePrintedBesideThePlacesOfTheSettings) {
    const int id = storeNote(42, 2);
    connection->execute("update ss_saledetail set amt=? where saledetailid=?", {12.34567, 42001});
    connection->execute("update ss_saledetail set amt=? where saledetailid=?", {5.5, 42002});
    connection->execute("update ss_sale set totalamt=? where saleid=?", {17.84567, id});
    ApplySystemSetting("point_amt", "0");
    PrintRequest r = request(id, NoteStyle);
    r.exportFlag = true;
    ASSERT_EQ(PrintBill(r).status, PrintBillResult::Status::Filled);
    QStringList texts;
    for (const report::PreparedItem& item : dm.frxReport1.prepared().pages[0].items)
        if (item.object->name == "RowAmount" || item.object->name == "TotalAmount")
            texts << item.content;
    EXPECT_EQ(texts, QStringList({"12.34567", "5.5", "17.84567"}));
}

} // namespace
