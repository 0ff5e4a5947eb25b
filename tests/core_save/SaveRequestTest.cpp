/*
 * Pins down the JSON text of a save request and the keys of its reply. Pairs are put into a
 * request one by one and its serialised form is compared, either byte for byte or by parsing it
 * back with Qt. The byte comparisons make both the order of pairs and the type of each value
 * count.
 */
#include "core/SaveRequest.h"
#include "core/SaveReply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

// The order is that of insertion, not the alphabetical one a QJsonObject would give. The number 0
// stays unquoted, while AddTextPair writes "0" as a string.
TEST(SaveRequestTest, KeepsPairsInTheOrderTheyWereAdded) {
    SaveRequest r;
    AddTextPair(r, "modalflag", "1");
    AddTextPair(r, "billflag", "0");
    r.insert("m_pkid", 0);
    AddTextPair(r, "m_billcodde", "");
    EXPECT_EQ(r.keys(), (QStringList{"modalflag", "billflag", "m_pkid", "m_billcodde"}));
    EXPECT_EQ(r.toJson(), QByteArray(R"({"modalflag":"1","billflag":"0","m_pkid":0,"m_billcodde":""})"));
}

TEST(SaveRequestTest, TheFlagsAreSentAsTheNumbersTheRequestAndTheLogCarry) {
    // Each flag travels as a quoted number. A goods update, for example, must give modalflag "0",
    // billflag "200" and updateflag "2".
    const struct {
        RecordClass recordClass;
        RecordKind kind;
        MasterRowWrite write;
        const char* json;
    } cases[] = {
        {RecordClass::Document, RecordKind::DeliveryNote, MasterRowWrite::Insert,
         R"({"modalflag":"1","billflag":"0","updateflag":"1"})"},
        {RecordClass::Document, RecordKind::SystemSettings, MasterRowWrite::Keep,
         R"({"modalflag":"1","billflag":"100","updateflag":"0"})"},
        {RecordClass::MasterData, RecordKind::Goods, MasterRowWrite::Update,
         R"({"modalflag":"0","billflag":"200","updateflag":"2"})"},
        {RecordClass::MasterData, RecordKind::Staff, MasterRowWrite::Insert,
         R"({"modalflag":"0","billflag":"201","updateflag":"1"})"},
        {RecordClass::MasterData, RecordKind::Room, MasterRowWrite::Insert,
         R"({"modalflag":"0","billflag":"202","updateflag":"1"})"},
        {RecordClass::MasterData, RecordKind::HouseNumber, MasterRowWrite::Insert,
         R"({"modalflag":"0","billflag":"203","updateflag":"1"})"},
    };
    for (const auto& c : cases) {
        SaveRequest r;
        AddSaveFlags(r, c.recordClass, c.kind, c.write);
        EXPECT_EQ(r.toJson(), QByteArray(c.json));
    }
}

TEST(SaveRequestTest, ReplacingAValueKeepsItsPlace) {
    SaveRequest r;
    AddTextPair(r, "a", "1");
    AddTextPair(r, "b", "2");
    // The second "a" overwrites the first value without adding a key or moving it behind "b".
    AddTextPair(r, "a", "3");
    EXPECT_EQ(r.keys(), (QStringList{"a", "b"}));
    EXPECT_EQ(r.value("a").toString(), "3");
    EXPECT_TRUE(r.value("c").isUndefined());
}

// Parsing the text back proves the escaping: quotes, CR LF and the semicolon must return
// unchanged, both at the top level and two arrays deep.
TEST(SaveRequestTest, TextsWithQuotesAndLineBreaksAreValidJson) {
    SaveRequest r;
    const QString tricky = QStringLiteral("O'Neil \"x\"\r\n'; drop table ss_sale;--");
    AddTextPair(r, "m_billcodde", tricky);
    r.insert("insertdata0", QJsonArray{"name", QJsonArray{tricky, QJsonValue::Null, 1.5}, "k=0", "", "k"});
    const QJsonObject parsed = QJsonDocument::fromJson(r.toJson()).object();
    EXPECT_EQ(parsed.value("m_billcodde").toString(), tricky);
    EXPECT_EQ(parsed.value("insertdata0").toArray().at(1).toArray().at(0).toString(), tricky);
}

TEST(SaveReplyTest, HasTheThreeReplyKeys) {
    const QJsonObject o = SaveReply{"", 42, "SH0001"}.toJson();
    // QJsonObject lists its keys sorted, so this order is alphabetical and says nothing about the
    // order of the struct's members.
    EXPECT_EQ(o.keys(), (QStringList{"m_billcode", "m_pkid", "msg"}));
    EXPECT_EQ(o.value("m_pkid").toInteger(), 42);
}
