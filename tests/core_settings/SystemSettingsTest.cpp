/*
 * Checks how the settings and company tables of a data file become the program's global variables.
 * A test edits the tables through the fixture, often presets a global to a telling value, calls
 * LoadSystemSettings and then reads the globals. A missing row, an unreadable value, a duplicate
 * row and a failed query each have their own expected outcome. The last test follows the values
 * one step further, into the settings copy that a note takes.
 */
#include "core/SystemSettings.h"
#include "SettingsFixture.h"
#include "core/NoteSettings.h"

#include <QSet>

namespace {

using SystemSettingsTest = SettingsFixture;

// Comparing sets makes the test fail both for a declared key without a row and for a row with
// typeflag 0 whose key is not declared.
TEST_F(SystemSettingsTest, NewProgramFolderHoldsEveryKeyWithItsFallBack) {
    const QStringList keys = SystemSettingKeys();
    const QSet<QString> declared(keys.begin(), keys.end());
    QSet<QString> stored;
    db::Statement st = connection->prepare("select cfgkey from xt_accountset where typeflag=0");
    while (st.step()) {
        stored.insert(st.value(0).toString());
    }
    EXPECT_EQ(stored, declared);
    // These keys must also sit at fixed row ids, so renumbering the rows of a new data file breaks
    // this test.
    const struct {
        int id;
        const char* key;
    } templateRows[] = {{14, "calcflag"},    {15, "modalcalc"},   {16, "definecalc0"},
                        {29, "definecalc1"}, {30, "definecalc2"}, {31, "definecalc3"},
                        {32, "weightcalc"},  {33, "mareacalc1"},  {34, "mareacalc2"}};
    for (const auto& row : templateRows) {
        EXPECT_EQ(
            connection->scalar("select cfgkey from xt_accountset where accountsetid=?", {row.id}).toString(),
            row.key);
    }
}

TEST_F(SystemSettingsTest, NewProgramFolderLoadsCleanly) {
    // The fixture's reset leaves the page size alone, so it is set to 0 here to prove that the 30
    // comes from the load.
    ListPageSize = 0;
    LoadSystemSettings(sysSet, regUser);
    EXPECT_EQ(ListPageSize, 30);
    EXPECT_EQ(calcflag, 0);
    EXPECT_EQ(modalcalc, "规格尺寸/1000/1000");
    EXPECT_EQ(definecalc0, "");
    EXPECT_EQ(point_qty, 2);
    EXPECT_EQ(point_amt, 2);
    EXPECT_EQ(comma_qty, 1);
    EXPECT_FALSE(amtminus);
    EXPECT_EQ(CompanyName, "Tolvane");
}

// One stored text and a test of the result. The result is a function because the globals must be
// read after the load, not when the table of cases is built.
struct ValueCase {
    const char* name;
    const char* key;
    const char* stored;
    std::function<bool()> loaded;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingValueTest : public SettingsFixture, public testing::WithParamInterface<ValueCase> {};

// The company name is checked in every case to show that a bad setting does not keep the load from
// filling in the company information.
TEST_P(SettingValueTest, ConvertsOrFallsBack) {
    setSetting(GetParam().key, QString::fromUtf8(GetParam().stored));
    LoadSystemSettings(sysSet, regUser);
    EXPECT_TRUE(GetParam().loaded());
    EXPECT_EQ(CompanyName, "Tolvane");
}

// An amount mode of 3 is accepted, while 7, -1 and "x" all give 0. Decimals fall back to 2 only
// when unreadable; a 9 is kept, as no upper limit is applied to it. "13%" does not count as a
// number, so the tax rate becomes 0 and not 0.13. A switch is on for a non-zero number, -2
// included, and texts keep their outer blanks.
const ValueCase ValueCases[] = {
    {"AmountModeInRange", "calcflag", "3", [] { return calcflag == 3; }},
    {"AmountModeAboveRange", "calcflag", "7", [] { return calcflag == 0; }},
    {"AmountModeBelowRange", "calcflag", "-1", [] { return calcflag == 0; }},
    {"AmountModeUnreadable", "calcflag", "x", [] { return calcflag == 0; }},
    {"DecimalsUnreadable", "point_amt", "abc", [] { return point_amt == 2; }},
    {"DecimalsAsStored", "point_amt", "4", [] { return point_amt == 4; }},
    {"DecimalsNotLimited", "point_qty", "9", [] { return point_qty == 9; }},
    {"SeparatorUnreadable", "comma_qty", "yes", [] { return comma_qty == 1; }},
    {"TaxRate", "taxrate", "0.13", [] { return taxrate == 0.13; }},
    {"TaxRateInPercent", "taxrate", "13%", [] { return taxrate == 0; }},
    {"SwitchOn", "amtminus", "1", [] { return amtminus; }},
    {"SwitchOnWhenNonZero", "amtminus", "-2", [] { return amtminus; }},
    {"TextAsStored", "softname", " 我的软件 ", [] { return softname == " 我的软件 "; }},
    {"PageSize", "pagesize", "50", [] { return ListPageSize == 50; }},
};

// The case name becomes part of the test name, so it must be unique and hold only ASCII letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Values, SettingValueTest, testing::ValuesIn(ValueCases),
                         [](const testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

TEST_F(SystemSettingsTest, MissingKeyKeepsItsValue) {
    exec("delete from xt_accountset where cfgkey in ('point_amt','definecalc1')");
    // The preset 5 differs from the start value 0 and from the fall-back 2, so finding it again
    // proves that a missing row leaves the variable untouched.
    point_amt = 5;
    definecalc1 = "数量";
    LoadSystemSettings(sysSet, regUser);
    EXPECT_EQ(point_amt, 5);
    EXPECT_EQ(definecalc1, "数量");
    EXPECT_EQ(point_qty, 2);
}

TEST_F(SystemSettingsTest, MissingKeyAtTheFirstLoadKeepsItsStartValue) {
    exec("delete from xt_accountset where cfgkey='point_amt'");
    LoadSystemSettings(sysSet, regUser);
    // 0 is the value set by the fixture's reset. An unreadable row would have given 2 instead.
    EXPECT_EQ(point_amt, 0);
}

// One unreadable row must not cost the settings after it and the company information.
TEST_F(SystemSettingsTest, UnreadablePageSizeFallsBackAndTheLoadGoesOn) {
    // Row id 28 puts the bad value just ahead of definecalc1, which has id 29, so a load in id
    // order that stopped here would miss that setting.
    exec("update xt_accountset set accountsetid=28, cfgvalues='abc' where cfgkey='pagesize'");
    setSetting("definecalc1", "数量*2");
    setSetting("point_qty", "5");
    // Both presets differ from the expected results: 7 must become the stored 5, and 40 must be
    // replaced by the fall-back 30 rather than kept.
    point_qty = 7;
    ListPageSize = 40;
    LoadSystemSettings(sysSet, regUser);
    EXPECT_EQ(definecalc1, "数量*2");
    EXPECT_EQ(point_qty, 5);
    EXPECT_EQ(ListPageSize, 30);
    EXPECT_EQ(CompanyName, "Tolvane");
}

TEST_F(SystemSettingsTest, UnreadableSwitchIsOffAndTheLoadGoesOn) {
    setSetting("amtminus", "yes");
    setSetting("softname", "我的软件");
    // Starts as true, so the false below can only come from the load.
    amtminus = true;
    LoadSystemSettings(sysSet, regUser);
    EXPECT_FALSE(amtminus);
    EXPECT_EQ(softname, "我的软件");
    EXPECT_EQ(CompanyName, "Tolvane");
}

TEST_F(SystemSettingsTest, LowerKeyWinsForATwiceStoredSetting) {
    // The new data file has its own calcflag row at id 14, which loads as 0. Ids 13 and 50 lie on
    // either side of it, and the 2 from id 13 must win over both.
    exec("insert into xt_accountset(accountsetid,cfgkey,cfgvalues,typeflag) values(13,'calcflag','2',0)");
    exec("insert into xt_accountset(accountsetid,cfgkey,cfgvalues,typeflag) values(50,'calcflag','1',0)");
    LoadSystemSettings(sysSet, regUser);
    EXPECT_EQ(calcflag, 2);
}

TEST_F(SystemSettingsTest, KeysAreComparedExactlyAndInternalRowsSkipped) {
    exec("insert into xt_accountset(accountsetid,cfgkey,cfgvalues,typeflag) values(60,'CalcFlag','3',0)");
    exec("insert into xt_accountset(accountsetid,cfgkey,cfgvalues,typeflag) values(61,'point_amt','6',1)");
    LoadSystemSettings(sysSet, regUser);
    EXPECT_EQ(calcflag, 0);
    EXPECT_EQ(point_amt, 2);
}

TEST_F(SystemSettingsTest, CompanyInformationFromTheHighestKey) {
    exec("insert into xt_userinfo(userinfoid,username,linkman,phone,adr) "
         "values(2,'甲公司','张三','123','北京')");
    // Added last but with the lowest key, so picking the most recently inserted row would give the
    // wrong company.
    exec("insert into xt_userinfo(userinfoid,username) values(0,'旧公司')");
    LoadSystemSettings(sysSet, regUser);
    EXPECT_EQ(CompanyName, "甲公司");
    EXPECT_EQ(CompanyLinkman, "张三");
    EXPECT_EQ(CompanyPhone, "123");
    EXPECT_EQ(CompanyAddress, "北京");
}

TEST_F(SystemSettingsTest, NoCompanyRowGivesEmptyTexts) {
    exec("delete from xt_userinfo");
    // Unlike a missing setting, which keeps its old value, a missing company row clears the text.
    // The preset makes that visible.
    CompanyName = "旧";
    LoadSystemSettings(sysSet, regUser);
    EXPECT_EQ(CompanyName, "");
}

// Only the settings query fails. The company information comes from another table and must still
// be loaded, although the settings keep their values.
TEST_F(SystemSettingsTest, FailedQueryIsLoggedAndChangesNothing) {
    exec("drop table xt_accountset");
    point_amt = 3;
    LoadSystemSettings(sysSet, regUser);
    EXPECT_EQ(point_amt, 3);
    EXPECT_EQ(CompanyName, "Tolvane");
    QFile log(folder.file("ErrorLog/" + QDate::currentDate().toString("yyyy-MM-dd") + ".txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    // The log is UTF-16, so the byte count is halved to get the number of 16-bit units.
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2)
                    .contains("[A_10000]"));
}

} // namespace

namespace {

// A note's settings are filled from the settings table: every key a note uses reaches its member.
TEST_F(SystemSettingsTest, ANotesSettingsTakeEveryNoteKeyLoaded) {
    // The values are chosen to tell neighbours apart: definecalc1 to definecalc3 end in +1, +2 and
    // +3, and the decimals are all different, so two members filled from each other's key would
    // show up.
    const std::pair<const char*, const char*> stored[] = {
        {"calcflag", "3"},           {"modalcalc", "规格尺寸*2"}, {"definecalc0", "数量*单价*3"},
        {"definecalc1", "数量+1"},   {"definecalc2", "数量+2"},   {"definecalc3", "数量+3"},
        {"weightcalc", "数量*单重"}, {"mareacalc1", "宽*高"},     {"mareacalc2", "宽*高*数量"},
        {"point_qty", "1"},          {"point_weight", "3"},       {"point_marea", "4"},
        {"point_price", "5"},        {"point_amt", "0"},          {"amtunit", "￥"},
        {"taxrate", "0.13"},         {"amtminus", "1"},           {"lower2upper", "1"}};
    // Filled in the order of the pairs above, each read before its row is overwritten, so that
    // index i later restores the right key.
    QVariantList before;
    for (const auto& [key, value] : stored) {
        before << connection->scalar("select cfgvalues from xt_accountset where cfgkey=?", {key});
        setSetting(key, QString::fromUtf8(value));
    }
    LoadSystemSettings(sysSet, regUser);
    // Designated initialisers must follow the order in which NoteSettings declares its members.
    const NoteSettings expected{.calcflag = 3,
                                .modalcalc = "规格尺寸*2",
                                .definecalc0 = "数量*单价*3",
                                .definecalc1 = "数量+1",
                                .definecalc2 = "数量+2",
                                .definecalc3 = "数量+3",
                                .weightcalc = "数量*单重",
                                .mareacalc1 = "宽*高",
                                .mareacalc2 = "宽*高*数量",
                                .point_qty = 1,
                                .point_weight = 3,
                                .point_marea = 4,
                                .point_price = 5,
                                .point_amt = 0,
                                .amtunit = "￥",
                                .taxrate = 0.13,
                                .amtminus = true,
                                .lower2upper = true};
    EXPECT_TRUE(CurrentNoteSettings() == expected);
    // The copy is a value: settings loaded later leave it as it was.
    const NoteSettings taken = CurrentNoteSettings();
    for (qsizetype i = 0; i < before.size(); ++i)
        setSetting(QString::fromLatin1(stored[i].first), before[i].toString());
    // Loading the restored rows also puts back globals that the fixture's reset does not cover,
    // such as modalcalc and point_weight, so later tests do not inherit them.
    LoadSystemSettings(sysSet, regUser);
    EXPECT_TRUE(taken == expected);
    EXPECT_FALSE(CurrentNoteSettings() == expected);
}

} // namespace
