/*
 * Checks how table keys and bill numbers are handed out, one by one, in blocks, by two threads,
 * after rollbacks and after failures. Keys count up in xt_tablekey. A bill number joins the prefix
 * made by a rule in xt_billconfig with the serial after the largest one, found by searching the
 * stored codes or read from xt_billserial, where triggers keep it current. The Numbers fixture
 * always writes the rule first, as that empties the code tables, then stores codes and asks for
 * the number; KeptNumbers adds the triggers.
 */
#include "CoreDbFixture.h"

#include "core/DataFileSchema.h"
#include "core/KeptSerial.h"
#include "core/RecordKeys.h"

#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

namespace {

using Keys = CoreDbFixture;

// A numbering rule (row 9 of xt_billconfig) over ss_sale codes or, for "aa_" tables, tablecode.
struct Rule {
    // The defaults number March 2025 as "SH-202503-0001": mark, separator, year and month,
    // separator, serial. A case changes just the fields it is about.
    QString billmark = "SH";
    QString codetype = "年月";
    QString separator = "-";
    // Its length gives the width of the serial, so "0001" leads to four digits. An empty one leads
    // to no number at all.
    QString startno = "0001";
    // Also puts the separator between the parts of the date: "SH-2025-03-0001".
    bool dateseparator = false;
    // With false the serial runs on across prefixes, so "SH-202503-0123" is followed in April by
    // 0124; with true each prefix counts for itself and April starts at 0001.
    bool notype = false;
    // Puts the mark of the current department in front, as in "ASH-202503-0001".
    bool departmentlimit = false;
    QString tablename = "ss_sale";
};

// The stored codes are in the table before the number is asked for. An empty expected text means
// that the rule gives no number.
struct NumberCase {
    const char* name;
    Rule rule;
    QStringList stored;
    QDate today;
    QString department;
    QString expected;
};

class Numbers : public CoreDbFixture {
protected:
    // Empties both code tables and replaces row 9, so that no case sees the codes or the rule of
    // the one before.
    void setRule(const NumberCase& c) {
        connection->exec(
            "delete from ss_sale; delete from aa_goods; delete from xt_billconfig where billconfigid=9");
        connection->execute("insert into xt_billconfig(billconfigid,billmark,codetype,separator,startno,"
                            "dateseparator,notype,departmentlimit,tablename) values(9,?,?,?,?,?,?,?,?)",
                            {c.rule.billmark, c.rule.codetype, c.rule.separator, c.rule.startno,
                             c.rule.dateseparator, c.rule.notype, c.rule.departmentlimit, c.rule.tablename});
    }
    // Keys count up from firstKey, so a caller adding to codes already stored must pass a key
    // above theirs. Any table name but aa_goods ends up in ss_sale.
    void store(const NumberCase& c, const QStringList& codes, int firstKey = 1) {
        const bool goods = c.rule.tablename == "aa_goods";
        for (int i = 0; i < codes.size(); ++i)
            connection->execute(goods ? "insert into aa_goods(goodsid,tablecode) values(?,?)"
                                      : "insert into ss_sale(saleid,billcode) values(?,?)",
                                {firstKey + i, codes[i]});
    }
    // With inSave the number is taken inside a committed transaction, which is what makes
    // NextBillCode leave its serial in xt_billserial; outside one the search is not kept. The
    // department is a global, set for this call and cleared again so that it does not reach the
    // next case.
    QString number(const NumberCase& c, bool inSave = false) {
        CurrentDepartmentName = c.department;
        std::optional<db::Transaction> save;
        if (inSave)
            save.emplace(*connection);
        const QString code = NextBillCode(*connection, 9, c.today);
        if (save)
            save->commit();
        CurrentDepartmentName.clear();
        return code;
    }
    QString next(const NumberCase& c) {
        setRule(c);
        store(c, c.stored);
        return number(c);
    }
    // The number with the serial kept by a save on the empty table and every stored code weighed in by the
    // triggers as it was inserted.
    QString nextKept(const NumberCase& c) {
        setRule(c);
        // The result is not needed. The call is made for the serial row it leaves behind, which
        // has to exist before the codes are stored for the triggers to have something to raise.
        number(c, true);
        store(c, c.stored);
        return number(c);
    }
    qint64 keptRows() { return count("select count(*) from xt_billserial"); }
};

// The numbers with the serials kept by the triggers.
class KeptNumbers : public Numbers {
protected:
    // No serial is kept yet after this; the row appears when a number is first taken in a save.
    void SetUp() override { EnsureDerivedSchema(*connection); }
};

// Takes a plain function pointer, so the lambdas passed in cannot capture anything.
Rule with(void (*change)(Rule&)) {
    Rule r;
    change(r);
    return r;
}

// Fixed days, a month apart, keep the expected numbers independent of the day the tests run.
const QDate March(2025, 3, 9);
const QDate April(2025, 4, 1);

} // namespace

TEST_F(Keys, ATableWithoutARowGetsKeyOneAndThenCounts) {
    EXPECT_EQ(NextTableKey(*connection, "aa_color"), 1);
    // The row holds the last key given out, not the next one.
    EXPECT_EQ(count("select maxkey from xt_tablekey where tablename='aa_color'"), 1);
    EXPECT_EQ(NextTableKey(*connection, "aa_color"), 2);
    EXPECT_EQ(NextTableKey(*connection, "AA_COLOR"), 3); // table names compare without regard to case
    EXPECT_EQ(NextTableKey(*connection, "aa_staff"), 2); // seeded at 1
}

TEST_F(Keys, KeysTakenAtOnceAreTheOnesTakenOneByOne) {
    // Returns the first key of the block and moves the counter to its last one, so the caller owns
    // that key and the n - 1 after it.
    EXPECT_EQ(NextTableKeys(*connection, "aa_color", 5), 1); // 1..5 for a table without a row
    EXPECT_EQ(NextTableKey(*connection, "aa_color"), 6);
    EXPECT_EQ(NextTableKeys(*connection, "aa_color", 3), 7); // 7..9
    EXPECT_EQ(count("select maxkey from xt_tablekey where tablename='aa_color'"), 9);
    EXPECT_EQ(NextTableKeys(*connection, "aa_staff", 2), 2); // seeded at 1
    // Asking for no keys gives 0 and leaves the counter at 9, as the 10 below shows.
    EXPECT_EQ(NextTableKeys(*connection, "aa_color", 0), 0);
    EXPECT_EQ(NextTableKey(*connection, "aa_color"), 10);
}

TEST_F(Keys, ARolledBackTransactionGivesItsKeysBack) {
    {
        // The scope ends without a commit, which rolls back. The counter row goes back with the
        // rest, so the key 1 is given out again.
        db::Transaction t(*connection);
        EXPECT_EQ(NextTableKey(*connection, "ss_sale"), 1);
        EXPECT_EQ(NextTableKey(*connection, "ss_sale"), 2);
    }
    EXPECT_EQ(NextTableKey(*connection, "ss_sale"), 1);
}

TEST_F(Keys, AKeyThatCannotBeTakenIsZero) {
    // A null counter cannot be counted up. The caller gets 0, which is no key, and it gets the
    // same when the table is gone altogether.
    connection->exec("insert into xt_tablekey(tablename,maxkey) values('aa_unit',null)");
    EXPECT_EQ(NextTableKey(*connection, "aa_unit"), 0);
    connection->exec("drop table xt_tablekey");
    EXPECT_EQ(NextTableKey(*connection, "aa_color"), 0);
}

TEST_F(Keys, TwoThreadsNeverGetTheSameKey) {
    constexpr int PerThread = 200;
    std::vector<qint64> keys[2];
    auto take = [](std::vector<qint64>* out) {
        // Each thread has a connection of its own, and each key its own transaction, so the two
        // compete for the counter row key by key.
        db::PooledConnection c = ConnectionPool->open(DataPoolName);
        for (int i = 0; i < PerThread; ++i) {
            db::Transaction t(*c);
            out->push_back(NextTableKey(*c, "ss_saledetail"));
            t.commit();
        }
    };
    std::thread a(take, &keys[0]);
    std::thread b(take, &keys[1]);
    a.join();
    b.join();
    // A key given twice would make the set smaller than 400. Together with the absence of 0, a
    // largest key of 400 shows that there are no gaps either.
    std::set<qint64> all(keys[0].begin(), keys[0].end());
    all.insert(keys[1].begin(), keys[1].end());
    EXPECT_EQ(all.size(), 2u * PerThread);
    EXPECT_EQ(all.count(0), 0u);
    EXPECT_EQ(*all.rbegin(), 2 * PerThread);
}

TEST_F(Numbers, FollowTheirRule) {
    const NumberCase cases[] = {
        {"first number of a month", Rule(), {}, March, {}, "SH-202503-0001"},
        {"date separator between the parts",
         with([](Rule& r) { r.dateseparator = true; }),
         {},
         March,
         {},
         "SH-2025-03-0001"},
        {"after the largest serial",
         Rule(),
         {"SH-202503-0122", "SH-202503-0123"},
         March,
         {},
         "SH-202503-0124"},
        {"next month continues the serial", Rule(), {"SH-202503-0123"}, April, {}, "SH-202504-0124"},
        {"next month restarts per prefix",
         with([](Rule& r) { r.notype = true; }),
         {"SH-202503-0123"},
         April,
         {},
         "SH-202504-0001"},
        {"same prefix continues per prefix",
         with([](Rule& r) { r.notype = true; }),
         {"SH-202503-0123", "SH-202504-0007"},
         April,
         {},
         "SH-202504-0008"},
        {"year", with([](Rule& r) { r.codetype = "年"; }), {}, March, {}, "SH-2025-0001"},
        {"month and year", with([](Rule& r) { r.codetype = "月年"; }), {}, March, {}, "SH-032025-0001"},
        {"year month day",
         with([](Rule& r) {
             // The order of the characters in codetype is the order of the date parts; with an
             // empty separator mark, date and serial run together.
             r.codetype = "年月日";
             r.separator = "";
         }),
         {},
         March,
         {},
         "SH202503090001"},
        {"month day year with separators",
         with([](Rule& r) {
             // The same three parts in another order, with the separator between them as well:
             // 03.09.2025.
             r.codetype = "月日年";
             r.separator = ".";
             r.dateseparator = true;
         }),
         {},
         March,
         {},
         "SH.03.09.2025.0001"},
        {"no date part", with([](Rule& r) { r.codetype = "自定义"; }), {"SH-0009"}, March, {}, "SH-0010"},
        {"empty prefix is the serial alone",
         with([](Rule& r) {
             // Without mark, date and separator the prefix is empty. The stored "12" is shorter
             // than the width but still counts as 12, which gives 0013.
             r.billmark = "";
             r.separator = "";
             r.codetype = "自定义";
         }),
         {"0007", "12"},
         March,
         {},
         "0013"},
        {"serial outgrows its width", Rule(), {"SH-202503-9999"}, March, {}, "SH-202503-10000"},
        {"an outgrown serial is the largest",
         Rule(),
         {"SH-202503-9999", "SH-202503-10000"},
         March,
         {},
         "SH-202503-10001"},
        {"an outgrown serial is the largest per prefix",
         with([](Rule& r) { r.notype = true; }),
         {"SH-202503-9999", "SH-202503-10000"},
         March,
         {},
         "SH-202503-10001"},
        {"a code ending in a letter does not count",
         Rule(),
         {"SH-202503-0001", "SH-202503-000A"},
         March,
         {},
         "SH-202503-0002"},
        {"only codes of the rule count",
         with([](Rule& r) {
             // "cp0042" counts because case is ignored, while "IMP0100", "XCP0090" and "KH0077" do
             // not begin with the mark and are passed over despite their larger serials.
             r.tablename = "aa_goods";
             r.codetype = "自定义";
             r.separator = "";
             r.billmark = "CP";
         }),
         {"CP0041", "IMP01", "IMP0100", "XCP0090", "KH0077", "cp0042"},
         March,
         {},
         "CP0043"},
        {"codes of other months count by their shape",
         Rule(),
         {"SH-202502-0200", "SH-2025-02-0300", "SH-20250-0400", "XSH-202502-0500", "SH-202503-0007"},
         April,
         {},
         "SH-202504-0201"},
        {"with a department prefix any department's codes count",
         with([](Rule& r) {
             // "B-CP-0050" carries another department's mark and still counts, hence 0051.
             // "CPX-0099" does not, as the separator has to follow the mark directly.
             r.tablename = "aa_goods";
             r.codetype = "自定义";
             r.separator = "-";
             r.billmark = "CP";
             r.departmentlimit = true;
         }),
         {"B-CP-0050", "CP-0040", "CPX-0099"},
         March,
         "销售部",
         "ACP-0051"},
        {"a prefix's wildcards are taken literally by the rule's shape",
         with([](Rule& r) {
             // In a like pattern "_" stands for any character. Unescaped it would let "AB0007" in
             // and give 0008.
             r.billmark = "A_";
             r.separator = "";
             r.codetype = "自定义";
         }),
         {"AB0007", "A_0002"},
         March,
         {},
         "A_0003"},
        {"a width above fifteen gives fifteen digits",
         with([](Rule& r) { r.startno = QString(18, '0'); }),
         {},
         March,
         {},
         "SH-202503-000000000000001"},
        {"goods codes are tablecode",
         with([](Rule& r) {
             r.tablename = "aa_goods";
             r.codetype = "自定义";
             r.separator = "";
             r.billmark = "CP";
         }),
         {"CP0041"},
         March,
         {},
         "CP0042"},
        {"a prefix's wildcards are taken literally",
         with([](Rule& r) {
             // The same codes as in the earlier wildcard case, but with the serial counted per
             // prefix, where the prefix has to be taken literally too.
             r.billmark = "A_";
             r.separator = "";
             r.codetype = "自定义";
             r.notype = true;
         }),
         {"AB0007", "A_0002"},
         March,
         {},
         "A_0003"},
        {"department prefix",
         with([](Rule& r) { r.departmentlimit = true; }),
         {},
         March,
         "销售部",
         "ASH-202503-0001"},
        {"department prefix with date separator",
         with([](Rule& r) {
             // The date separator setting also reaches the department: its mark is set off with
             // "-" here, while in the case before it is joined directly to "SH".
             r.departmentlimit = true;
             r.dateseparator = true;
         }),
         {},
         March,
         "销售部",
         "A-SH-2025-03-0001"},
        {"unknown department puts only the separator",
         with([](Rule& r) {
             // The department 仓库 is stored with useflag 1. Its mark B is not used, yet the
             // separator that would follow it still leads the number.
             r.departmentlimit = true;
             r.dateseparator = true;
         }),
         {},
         March,
         "仓库",
         "-SH-2025-03-0001"},
        {"no department given",
         with([](Rule& r) { r.departmentlimit = true; }),
         {},
         March,
         "",
         "SH-202503-0001"},
        {"another department's longer code does not count with its prefix",
         with([](Rule& r) {
             r.tablename = "aa_goods";
             r.codetype = "自定义";
             r.separator = "";
             r.billmark = "CP";
             r.departmentlimit = true;
         }),
         {"ACP0123", "ACP0008", "BBCP0007"},
         March,
         "销售部",
         "ACP0124"},
        {"a code of an earlier code type counts with its last width characters",
         with([](Rule& r) { r.separator = ""; }),
         {"SH202401150123"},
         QDate(2024, 2, 1),
         {},
         "SH2024020124"},
        {"an outgrown serial of another prefix counts with its last width characters",
         Rule(),
         {"SH-202502-10007", "SH-202503-0123"},
         March,
         {},
         "SH-202503-0124"},
        {"per prefix the serial follows the prefix wherever it stands",
         with([](Rule& r) {
             // "BASH-202503-0009" counts because "ASH-202503-" stands inside it, while
             // "ASH-202502-0040" has another month and does not. So 9 is the largest and 0010
             // comes next.
             r.notype = true;
             r.departmentlimit = true;
         }),
         {"ASH-202503-0005", "BASH-202503-0009", "ASH-202502-0040"},
         March,
         "销售部",
         "ASH-202503-0010"},
        {"empty startno gives none", with([](Rule& r) { r.startno = ""; }), {}, March, {}, ""},
        {"unknown table gives none",
         with([](Rule& r) { r.tablename = "ss_sale where 1=1; --"; }),
         {},
         March,
         {},
         ""},
    };
    // The two departments differ in useflag as well as in their marks, which the cases with a
    // department prefix depend on.
    connection->exec("insert into aa_department(departmentid,name,billmark,useflag) values"
                     "(1,'销售部','A',0),(2,'仓库','B',1)");
    for (const NumberCase& c : cases)
        EXPECT_EQ(next(c), c.expected) << c.name;
    // The same numbers from the serials the triggers keep, and from a search of a table that has them.
    EnsureDerivedSchema(*connection);
    // Each case runs twice more now that the triggers exist, and the failure message says which of
    // the two ways gave the wrong number.
    for (const NumberCase& c : cases) {
        EXPECT_EQ(nextKept(c), c.expected) << "kept: " << c.name;
        EXPECT_EQ(next(c), c.expected) << "searched with triggers: " << c.name;
    }
}

TEST_F(Numbers, StoredNumbersGoOnPastTheirWidth) {
    // The serials follow the prefix without a separator, so nothing in the text marks where a
    // five-digit serial begins.
    NumberCase c{"", with([](Rule& r) { r.separator = ""; }), {"SH2025039998"}, March, {}, ""};
    const QStringList expected = {"SH2025039999", "SH20250310000", "SH20250310001"};
    for (const QString& code : expected) {
        EXPECT_EQ(next(c), code);
        // Each number is stored before the next is asked for. If just the last four characters of
        // "SH20250310000" were read, 9999 would stay the largest and 10000 would be given twice.
        c.stored << code;
    }
}

TEST_F(KeptNumbers, HandTypedImportedAndOutgrownCodesCountAsTheyAreStored) {
    const NumberCase c{"",
                       with([](Rule& r) {
                           r.separator = "";
                           r.codetype = "年月日";
                           r.notype = true;
                       }),
                       {},
                       March,
                       {},
                       ""};
    setRule(c);
    EXPECT_EQ(number(c, true), "SH202503090001");
    EXPECT_EQ(keptRows(), 1);
    // The codes of the steps add up in the table, so each expected number takes in those of the
    // earlier steps too.
    const struct {
        QStringList stored;
        QString expected;
    } steps[] = {
        {{"SH202503090001", "SH202503090002"}, "SH202503090003"},
        {{"sh202503090040"}, "SH202503090041"}, // the prefix is found without regard to case
        {{"DR202503090077", "XSH202503090070"}, "SH202503090071"}, // imported, typed with a mark in front
        {{"SH202503089999"}, "SH202503090071"},                    // another day
        {{"SH202503099999"}, "SH2025030910000"},                   // past the width
        {{"SH2025030910000", "SH2025030900123"}, "SH2025030910001"},
        {{"SH20250309ABC"}, "SH2025030910001"},    // letters weigh less than the longer serial
        {{"SH2025030910000A"}, "SH2025030910001"}, // a serial part ending in a letter does not count
    };
    int key = 1;
    for (const auto& step : steps) {
        store(c, step.stored, key);
        key += int(step.stored.size());
        EXPECT_EQ(keptRows(), 1) << "the inserts keep the serial";
        EXPECT_EQ(number(c), step.expected) << step.stored.join(',').toStdString();
        // With the row gone the next call has to search the table, and it must reach the number
        // the triggers led to. Being in a save, it also puts the row back for the inserts of the
        // next step.
        connection->exec("delete from xt_billserial");
        EXPECT_EQ(number(c, true), step.expected) << "searched: " << step.stored.join(',').toStdString();
    }
}

TEST_F(KeptNumbers, AChangedOrDeletedCodeDropsTheKeptSerialAndTheNextSaveSearchesAgain) {
    const NumberCase c{"", with([](Rule& r) { r.separator = ""; }), {}, March, {}, ""};
    setRule(c);
    store(c, {"SH2025030007", "SH2025030009"});
    EXPECT_EQ(number(c, true), "SH2025030010");
    EXPECT_EQ(keptRows(), 1);
    // This lowers the largest serial from 9 to 3. The new code alone does not tell what the
    // largest is now, so the kept row goes and a search finds 7.
    connection->exec("update ss_sale set billcode='SH2025030003' where saleid=2");
    EXPECT_EQ(keptRows(), 0);
    EXPECT_EQ(number(c), "SH2025030008") << "a search outside a save keeps nothing";
    EXPECT_EQ(keptRows(), 0);
    EXPECT_EQ(number(c, true), "SH2025030008");
    EXPECT_EQ(keptRows(), 1);
    connection->exec("update ss_sale set kh_name='x'");
    EXPECT_EQ(keptRows(), 1) << "other columns do not drop it";
    // Takes away the 7, which leaves "SH2025030003" and makes 0004 the next number.
    connection->exec("delete from ss_sale where saleid=1");
    EXPECT_EQ(keptRows(), 0);
    EXPECT_EQ(number(c, true), "SH2025030004");
    {
        // Inside this transaction the insert raises the kept serial to 200. The end of the scope
        // rolls back the code and the raised serial together, so the number falls back to 0004.
        db::Transaction rolledBack(*connection);
        store(c, {"SH2025030200"}, 5);
        EXPECT_EQ(number(c), "SH2025030201");
    }
    EXPECT_EQ(number(c), "SH2025030004") << "a rolled-back save takes its codes back";
}

TEST_F(KeptNumbers, TheKeptSerialIsWhatTheNumberFollows) {
    const NumberCase c{"", with([](Rule& r) { r.separator = ""; }), {}, March, {}, ""};
    setRule(c);
    store(c, {"SH2025030007"});
    EXPECT_EQ(number(c, true), "SH2025030008");
    // No stored code has this serial. That the number becomes 0501 shows it was read from the row
    // and not from the table.
    connection->exec("update xt_billserial set serial='0500'");
    EXPECT_EQ(number(c), "SH2025030501") << "no search while a serial is kept";
    // April has no kept row. The search finds 7 in the March code, and the serial runs on from
    // there because notype is false.
    EXPECT_EQ(number(NumberCase{"", c.rule, {}, April, {}, ""}), "SH2025040008") << "another prefix searches";
    connection->exec("update xt_billconfig set startno='00001' where billconfigid=9");
    // With width 5 the search reads the last five characters of "SH2025030007", which are 30007.
    // The next serial is therefore 30008, placed behind the prefix "SH202503".
    EXPECT_EQ(number(c), "SH20250330008") << "another width searches";
}

TEST_F(KeptNumbers, ANumberIsNeverAStoredCodeWhateverIsKept) {
    const NumberCase c{"", with([](Rule& r) { r.separator = ""; }), {}, March, {}, ""};
    setRule(c);
    store(c, {"SH2025030001"});
    EXPECT_EQ(number(c, true), "SH2025030002");
    // The lower-case code takes up serial 3 as well: starting from a kept 0001, the numbers 2, 3
    // and 4 must all be passed over to reach 5.
    store(c, {"SH2025030002", "sh2025030003", "SH2025030004"}, 2);
    const struct {
        const char* kept; // the serial the kept row is made to hold
        const char* expected;
    } cases[] = {
        {"0001", "SH2025030005"}, // behind the codes: the stored ones are passed over
        {"MP01", "SH2025030005"}, // not a serial (kept by an older program): searched again
        {"0007", "SH2025030008"}, // ahead: followed
    };
    for (const auto& k : cases) {
        // Overwrites what the triggers or the previous round left, so each case starts from
        // exactly this serial.
        connection->execute("update xt_billserial set serial=?", {QString::fromLatin1(k.kept)});
        EXPECT_EQ(number(c, true), k.expected) << k.kept;
    }
}

TEST_F(KeptNumbers, TriggersOfAnotherFormAreMadeAnew) {
    const NumberCase c{"",
                       with([](Rule& r) {
                           r.tablename = "aa_goods";
                           r.codetype = "自定义";
                           r.separator = "";
                           r.billmark = "CP";
                       }),
                       {},
                       March,
                       {},
                       ""};
    setRule(c);
    // An older program's trigger that keeps the last characters of any code, under its own version.
    connection->exec(
        "drop trigger tr_aa_goods_serial_insert;"
        "create trigger tr_aa_goods_serial_insert after insert on aa_goods begin "
        "update xt_billserial set serial=substr(new.tablecode,-width) where tablename='aa_goods'; end;"
        "pragma user_version=1");
    store(c, {"CP0041"});
    // Taken in a save, so that a row exists for the replaced trigger to spoil.
    EXPECT_EQ(number(c, true), "CP0042");
    store(c, {"IMP01"}, 2);
    // The last four characters of "IMP01", written to the row although the code does not belong to
    // the rule.
    EXPECT_EQ(connection->scalar("select serial from xt_billserial").toString(), "MP01");
    EnsureDerivedSchema(*connection);
    EXPECT_EQ(keptRows(), 0) << "what the old triggers kept is dropped";
    // A fresh search passes over "IMP01" and finds 41 again.
    EXPECT_EQ(number(c, true), "CP0042");
    // "IMP0999" has the larger serial but not the shape of the rule, so the new triggers weigh in
    // only the 50.
    store(c, {"IMP0999", "CP0050"}, 3);
    EXPECT_EQ(connection->scalar("select serial from xt_billserial").toString(), "0050");
    EXPECT_EQ(number(c), "CP0051");
    const QString triggers = "select group_concat(sql,';') from sqlite_master where type='trigger'";
    // The joined text of all triggers; comparing it after a second call shows that nothing was
    // rewritten when the form is already right.
    const QString made = connection->scalar(triggers).toString();
    EnsureDerivedSchema(*connection);
    EXPECT_EQ(keptRows(), 1) << "triggers of the current form are kept, and so is the serial";
    EXPECT_EQ(connection->scalar(triggers).toString(), made);
}

TEST_F(KeptNumbers, AFailedKeepFailsTheNumberInsideItsTransaction) {
    const NumberCase c{"", with([](Rule& r) { r.separator = ""; }), {}, March, {}, ""};
    setRule(c);
    store(c, {"SH2025030007"});
    // A write that undoes the whole transaction, as a full disk does.
    connection->exec("create trigger tr_refuse before insert on xt_billserial begin "
                     "select raise(rollback,'disk full'); end");
    // The transaction is opened here and NextBillCode called directly, since number() with inSave
    // would go on to commit a transaction that no longer exists.
    db::Transaction save(*connection);
    store(c, {"SH2025030100"}, 2);
    // The empty text is the caller's sign to stop: the rollback has ended the transaction, so
    // further writes would no longer belong to the save.
    EXPECT_EQ(NextBillCode(*connection, 9, March), "");
    EXPECT_FALSE(connection->inWriteTransaction());
    // What remains is the code stored before the transaction began.
    EXPECT_EQ(count("select count(*) from ss_sale"), 1) << "the save's writes are gone with it";
}

TEST_F(KeptNumbers, TheNumberOfANewNoteKeepsItsSearchAndReservesNothing) {
    const QString today = QDate::currentDate().toString("yyyyMMdd");
    connection->execute("insert into ss_sale(saleid,billcode) values(1,?)", {"SH" + today + "0007"});
    EXPECT_EQ(keptRows(), 0);
    // No transaction is opened here, yet the serial row exists afterwards, unlike with a plain
    // NextBillCode outside a save.
    EXPECT_EQ(NextBillCodeStandalone(4), "SH" + today + "0008");
    EXPECT_EQ(keptRows(), 1);
    // Asking again gives the same number. It moves on only when the code is stored and the insert
    // trigger raises the serial.
    EXPECT_EQ(NextBillCodeStandalone(4), "SH" + today + "0008");
    connection->execute("insert into ss_sale(saleid,billcode) values(2,?)", {"SH" + today + "0008"});
    EXPECT_EQ(NextBillCodeStandalone(4), "SH" + today + "0009");
}

TEST_F(Numbers, AMissingRuleGivesNone) {
    // There is no rule with this key, and the result is an empty text instead of an exception.
    EXPECT_EQ(NextBillCode(*connection, 99), "");
}

TEST_F(Numbers, TheNoteRuleOfANewDatabaseNumbersToday) {
    const QString today = QDate::currentDate().toString("yyyyMMdd");
    // Rule 4 comes with the new database and joins the mark, the full date and four digits without
    // separators.
    EXPECT_EQ(NextBillCodeStandalone(4), "SH" + today + "0001");
    EXPECT_EQ(NextBillCodeStandalone(4), "SH" + today + "0001"); // nothing is reserved
    connection->execute("insert into ss_sale(saleid,billcode) values(1,?)", {"SH" + today + "0001"});
    EXPECT_EQ(NextBillCodeStandalone(4), "SH" + today + "0002");
}

TEST(TrailingNumber, ReadsTheDigitsAtTheEndOfTheLastWidthCharacters) {
    // The width is passed as text. The last three characters are "B12", and the digits at their
    // end make 12.
    EXPECT_EQ(TrailingNumber("AB12", "3"), 12);
    // A text shorter than the width counts as 0 and is not an error.
    EXPECT_EQ(TrailingNumber("12", "3"), 0);
    EXPECT_EQ(TrailingNumber("SH0123", "4"), 123);
    // A letter at the end leaves no number to read and throws, as do a width of 0 and the 25 nines
    // below, which are more than a 64-bit integer holds.
    EXPECT_THROW(TrailingNumber("12A", "3"), std::invalid_argument);
    EXPECT_THROW(TrailingNumber("12", "0"), std::invalid_argument);
    EXPECT_THROW(TrailingNumber(QString(25, '9'), "25"), std::invalid_argument);
}

TEST(ZeroPadNumber, PadsToTheLengthOfTheZeros) {
    EXPECT_EQ(ZeroPadNumber("000000000000000", 7), "000000000000007");
    // Cutting from the right brings the padded number to the width of a serial; 15 zeros are also
    // the most digits a rule's number gets.
    EXPECT_EQ(ZeroPadNumber("000000000000000", 7).right(4), "0007");
    // A number longer than the zeros is kept whole, which lets a serial grow past its width.
    EXPECT_EQ(ZeroPadNumber("00", 12345), "12345");
}
