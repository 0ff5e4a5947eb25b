// Numbers the numbering gives never repeat a stored code, whatever codes were typed or imported before:
// goods, customers, staff and notes saved through their own save routes, in random order.

#include "GoodsListFixture.h"
#include "core/LoadQuery.h"
#include "goods/GoodsSave.h"
#include "masterdata/CustomerSave.h"
#include "masterdata/StaffSave.h"
#include "note/NoteSaveRequest.h"
#include "platform/db/MemTable.h"
#include "shell/UpgradeDatabase.h"

#include <algorithm>
#include <functional>
#include <random>

namespace {

const SaveStamp Stamp{QDateTime(QDate(2026, 3, 19), QTime(12, 36)), QStringLiteral("管理员")};

// What a save ended with: "" or the message, and the key of the new record.
struct Saved {
    QString message;
    qint64 key = 0;
};

// Saves a new record with the code, or "" for the numbering.
using Saver = std::function<Saved(const QString& name, const QString& code)>;

Saved saveGoods(const QString& name, const QString& code) {
    GoodsValues v;
    v.texts.insert("name", name);
    v.texts.insert("tablecode", code);
    db::MemTable prices;
    LoadGoodsPrices(prices, 0);
    const GoodsSaveResult r = RunGoodsSaveRequest(BuildGoodsSaveRequest(0, v, {}, Stamp, prices));
    return {r.message, r.key};
}

Saved saveCustomer(const QString& name, const QString& code) {
    CustomerValues v;
    v.name = name;
    v.tablecode = code;
    db::MemTable stored;
    const QString message = InsertCustomer(v, Stamp, stored);
    return {message, message.isEmpty() ? stored.integer("companyid") : 0};
}

Saved saveStaff(const QString& name, const QString& code) {
    StaffValues v;
    v.texts.insert("name", name);
    v.texts.insert("tablecode", code);
    db::MemTable rights;
    LoadQuery(rights, QueryMode::AllRows, "xt_authoritydetail", "authoritydetailid,staffid,tablecode",
              "tablecode asc", 1, SqlText::equals(QStringLiteral("staffid"), 0));
    qint64 key = 0;
    db::MemTable stored;
    const QString message =
        RunStaffSave(BuildStaffSaveRequest(0, v, {}, rights, Stamp.now, Stamp.operatorName), v, key, stored);
    return {message, key};
}

Saved saveNote(const QString& name, const QString& code) {
    db::MemTable rows;
    LoadQuery(rows, QueryMode::AllRows, "ss_saledetail", "*", "saledetailid asc", 1,
              SqlText::equals(QStringLiteral("saleid"), 0));
    rows.append();
    rows.setValue("name", name);
    rows.setValue("qty", 1);
    rows.post();
    NoteSaveInput in;
    in.header.billdate = QDate::currentDate();
    in.header.billcode = code;
    in.header.setText(u"kh_name", name);
    const std::optional<SaveRequest> request = BuildNoteSaveRequest(in, rows);
    if (!request)
        return {QStringLiteral("no request")};
    const NoteSaveResult r = RunNoteSaveRequest(*request);
    return {r.message, r.key};
}

struct NumberedKind {
    const char* name;
    const char* table;
    const char* keyColumn;
    const char* codeColumn;
    Saver save;
    bool refusesTypedDuplicates; // a note takes a typed number as it is
    QStringList strangeCodes;    // typed, imported, ending in a letter, of another prefix, past the width
};

QList<NumberedKind> numberedKinds() {
    const QString today = QDate::currentDate().toString("yyyyMMdd");
    const QString yesterday = QDate::currentDate().addDays(-1).toString("yyyyMMdd");
    return {
        {"goods",
         "aa_goods",
         "goodsid",
         "tablecode",
         saveGoods,
         true,
         {"CP0005", "cp0009", "IMP01", "IMP0100", "CP0012A", "CP00a9", "KH0042", "XCP0050", "CP12345", "CP7",
          "CP-0300", "CP0000"}},
        {"customers",
         "aa_company",
         "companyid",
         "tablecode",
         saveCustomer,
         true,
         {"KH0003", "kh0011", "IMP02", "IMP0200", "KH0015B", "KH00b9", "CP0042", "XKH0060", "KH23456",
          "KH8"}},
        {"staff",
         "aa_staff",
         "staffid",
         "tablecode",
         saveStaff,
         true,
         {"0004", "A01", "IMP0300", "0012A", "00a9", "YG0040", "1234567", "7", "-0100"}},
        {"notes",
         "ss_sale",
         "saleid",
         "billcode",
         saveNote,
         false,
         {"SH" + today + "0006", "sh" + today + "0010", "DR" + today + "0400", "SH" + today + "0014C",
          "XSH" + today + "0020", "SH" + yesterday + "0500", "SH" + today + "10000", "SH" + today + "7",
          "SH" + today + "00d9"}},
    };
}

class GeneratedNumbers : public kvxtest::GoodsListFixture, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override {
        GoodsListFixture::SetUp();
        UpgradeDatabase(); // the start-up step that installs the kept serials
    }
    // The codes of the table that more than one row holds, letter case aside.
    QStringList repeated(const NumberedKind& kind) {
        auto c = data();
        db::Statement st =
            c.prepare(QStringLiteral("select %1 from %2 where %1<>'' group by %1 collate nocase "
                                     "having count(*)>1")
                          .arg(QLatin1String(kind.codeColumn), QLatin1String(kind.table)));
        QStringList codes;
        while (st.step())
            codes << st.text(0);
        return codes;
    }
};

TEST_P(GeneratedNumbers, NeverRepeatAStoredCode) {
    const QList<NumberedKind> kinds = numberedKinds();
    // Each step saves one record of a kind: with one of its strange codes, or (-1) without a code.
    struct Step {
        int kind;
        int code;
    };
    QList<Step> steps;
    for (int k = 0; k < kinds.size(); ++k) {
        for (int i = 0; i < kinds[k].strangeCodes.size(); ++i)
            steps.append({k, i});
        for (int i = 0; i < 30; ++i)
            steps.append({k, -1});
    }
    std::mt19937 random(GetParam());
    std::shuffle(steps.begin(), steps.end(), random);
    int numbered = 0;
    for (const Step& step : steps) {
        const NumberedKind& kind = kinds[step.kind];
        const QString name = QStringLiteral("%1-%2").arg(QLatin1String(kind.name)).arg(++numbered);
        if (step.code >= 0) {
            kind.save(name, kind.strangeCodes[step.code]); // a typed code already stored is refused
            continue;
        }
        const Saved saved = kind.save(name, {});
        ASSERT_EQ(saved.message, "") << kind.name << " " << name.toStdString();
        // The number given is held by the new record alone.
        const QString code = scalar(QStringLiteral("select %1 from %2 where %3=?")
                                        .arg(QLatin1String(kind.codeColumn), QLatin1String(kind.table),
                                             QLatin1String(kind.keyColumn)),
                                    {saved.key})
                                 .toString();
        EXPECT_FALSE(code.isEmpty()) << kind.name;
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where %2=?")
                             .arg(QLatin1String(kind.table), QLatin1String(kind.codeColumn)),
                         {code})
                      .toInt(),
                  1)
            << kind.name << " " << code.toStdString();
    }
    for (const NumberedKind& kind : kinds)
        if (kind.refusesTypedDuplicates)
            EXPECT_EQ(repeated(kind), QStringList()) << kind.name;
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedNumbers, ::testing::Values(1u, 2u, 3u));

} // namespace
