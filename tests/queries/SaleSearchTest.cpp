/*
 * Checks that a sale search through the text index finds the same notes as a plain search without
 * it. Notes and search texts are drawn from one small alphabet, written to the database, and then
 * sought in turn through the indexed and the plain condition, whose id lists must agree. Fixed
 * examples follow for text with SQL special characters, for the product modes, and for the SQL
 * that a text of two or three characters leads to.
 */
#include "queries/SaleSearch.h"
#include "SaleQueryFixture.h"
#include "core/LoadQuery.h"

#include <QRandomGenerator>

namespace {

class SaleSearchTest : public querytest::SaleQueryFixture {
protected:
    // Loads just the ids, in ascending order, so two conditions can be compared as lists whatever
    // order the database finds the rows in.
    QList<qint64> found(const SqlCondition& condition) {
        db::MemTable rows;
        LoadQuery(rows, QueryMode::AllRows, "ss_sale a", "saleid", "saleid asc", 1, condition);
        QList<qint64> ids;
        for (int r = 0; r < rows.rowCount(); ++r)
            ids << rows.value(r, 0).toLongLong();
        return ids;
    }
};

// Texts of a few letters drawn from a small alphabet, so that random searches find something.
QString randomText(QRandomGenerator& random, int length) {
    // Besides letters in both cases, the alphabet holds the quote, percent, underscore and
    // backslash, so random texts also test the escaping.
    static const QString alphabet = QStringLiteral("五金螺丝钉aAbB1%_'\\\" -");
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet.at(random.bounded(int(alphabet.size())));
    return text;
}

// The text index only narrows the search: on random notes and random texts (long enough to use the
// index, and shorter ones) every mode finds exactly the notes of the plain statement.
TEST_F(SaleSearchTest, indexedSearchesFindWhatThePlainStatementFinds) {
    // The fixed seed makes each run draw the same notes and texts, so a failure can be repeated.
    QRandomGenerator random(20261216);
    db::Transaction writes(*connection);
    for (int id = 1; id <= 150; ++id) {
        exec("insert into ss_sale(saleid,billcode,billdate,kh_name,linkman,phone,adr,m_remark,op_name) "
             "values(?,?,?,?,?,?,?,?,?)",
             {id, randomText(random, 8),
              QStringLiteral("2026-12-%1").arg(1 + id % 28, 2, 10, QLatin1Char('0')), randomText(random, 10),
              randomText(random, 6), randomText(random, 6), randomText(random, 12), randomText(random, 12),
              randomText(random, 4)});
        // Row ids are the note id times ten plus 0 to 2: note 7 owns 70, 71 and 72, which is why
        // the writes below to 71 and 72 concern note 7.
        for (int row = 0; row < 3; ++row)
            exec("insert into ss_saledetail(saledetailid,saleid,tablecode,name,goodsmodal) values(?,?,?,?,?)",
                 {id * 10 + row, id, randomText(random, 6), randomText(random, 8), randomText(random, 5)});
    }
    writes.commit();
    // Later writes reach the index through its triggers.
    exec("update ss_sale set kh_name=? where saleid=7", {QStringLiteral("五金'%_\\a")});
    exec("update ss_saledetail set name=? where saledetailid=71", {QStringLiteral("螺丝_%钉")});
    exec("delete from ss_saledetail where saledetailid=72");
    int nonEmpty = 0;
    for (int mode = 0; mode < SaleSearchShowAll; ++mode)
        for (int round = 0; round < 40; ++round) {
            // Lengths run from 1 to 4, on both sides of the three characters with which the checks
            // below expect the index.
            const QString text = randomText(random, 1 + random.bounded(4));
            const QList<qint64> plain = found(PlainSaleSearchCondition(mode, text));
            EXPECT_EQ(found(SaleSearchCondition(mode, text)), plain) << mode << " " << text.toStdString();
            nonEmpty += !plain.isEmpty();
        }
    EXPECT_GT(nonEmpty, 100); // the texts did find notes
    EXPECT_TRUE(
        SaleSearchCondition(4, QStringLiteral("五金螺")).text().contains(QStringLiteral("ss_sale_text")));
    EXPECT_TRUE(SaleSearchCondition(15, QStringLiteral("五金螺"))
                    .text()
                    .contains(QStringLiteral("ss_saledetail_text")));
    // Note 7 got this customer name after the commit, so the hit also shows that the update
    // reached the index.
    EXPECT_EQ(found(SaleSearchCondition(4, QStringLiteral("金'%_\\"))), QList<qint64>{7});
    EXPECT_EQ(found(SaleSearchCondition(15, QStringLiteral("丝_%钉"))), QList<qint64>{7});
}

TEST_F(SaleSearchTest, theProductModesSearchTheRowsOfTheNote) {
    addNote(1, QDate(2026, 1, 1), QStringLiteral("甲"), 0, 0, QStringLiteral("不锈钢螺丝"));
    addNote(2, QDate(2026, 1, 1), QStringLiteral("乙"), 0, 0, QStringLiteral("铜螺母"));
    // Two characters are too few for the index, so the condition looks through the detail rows
    // with a subquery instead.
    const SqlCondition shortText = SaleSearchCondition(15, QStringLiteral("螺丝"));
    EXPECT_TRUE(shortText.text().startsWith(QStringLiteral("exists (select 1 from ss_saledetail x")));
    EXPECT_EQ(found(shortText), QList<qint64>{1});
    EXPECT_EQ(found(SaleSearchCondition(15, QStringLiteral("不锈钢"))), QList<qint64>{1});
    EXPECT_EQ(found(SaleSearchCondition(14, QStringLiteral("CP2"))), QList<qint64>{2});
    EXPECT_TRUE(SaleSearchCondition(SaleSearchShowAll, QStringLiteral("x")).isEmpty());
}

} // namespace
