#include "core/SaveRequest.h"
#include "core/SaveReply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

TEST(SaveRequestTest, KeepsPairsInTheOrderTheyWereAdded) {
    SaveRequest r;
    AddTextPair(r, "modalflag", "1");
    AddTextPair(r, "billflag", "0");
    r.insert("m_pkid", 0);
    AddTextPair(r, "m_billcodde", "");
    EXPECT_EQ(r.keys(), (QStringList{"modalflag", "billflag", "m_pkid", "m_billcodde"}));
    EXPECT_EQ(r.toJson(), QByteArray(R"({"modalflag":"1","billflag":"0","m_pkid":0,"m_billcodde":""})"));
}

TEST(SaveRequestTest, ReplacingAValueKeepsItsPlace) {
    SaveRequest r;
    AddTextPair(r, "a", "1");
    AddTextPair(r, "b", "2");
    AddTextPair(r, "a", "3");
    EXPECT_EQ(r.keys(), (QStringList{"a", "b"}));
    EXPECT_EQ(r.value("a").toString(), "3");
    EXPECT_TRUE(r.value("c").isUndefined());
}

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
    EXPECT_EQ(o.keys(), (QStringList{"m_billcode", "m_pkid", "msg"}));
    EXPECT_EQ(o.value("m_pkid").toInteger(), 42);
}
