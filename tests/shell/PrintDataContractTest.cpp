#include "core/PrintDataContract.h"
#include "db/DbFixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The entries of a list: the commas outside brackets part them.
QStringList entries(const QString& list) {
    return list.split(QRegularExpression(",(?![^(]*\\))"));
}

TEST(PrintDataContract, ListsHoldTheirEntriesInOrder) {
    BuildPrintDataContract();
    const QStringList header = entries(PrintHeaderFields);
    ASSERT_EQ(header.size(), 37);
    EXPECT_EQ(header.first(), QStringLiteral("b.billdate as 送货日期"));
    EXPECT_EQ(header.at(32), QStringLiteral("zfdate as 作废时间"));
    EXPECT_EQ(header.at(34), QStringLiteral("format(b.billdate,'mm') as 月"));
    EXPECT_EQ(header.last(), QStringLiteral("b.printqty as 打印次数"));
    const QStringList detail = entries(PrintDetailFields);
    ASSERT_EQ(detail.size(), 59);
    EXPECT_EQ(detail.at(29), QStringLiteral("a.fuserdef1 as 参数1"));
    EXPECT_EQ(detail.at(43), QStringLiteral("a.fuserdef15 as 参数15"));
    EXPECT_EQ(detail.at(46), QStringLiteral("a.d_t_fuserdef3 as 合计参数3"));
    EXPECT_EQ(detail.at(57), QStringLiteral("a.suserdef6 as 自定义6"));
    EXPECT_EQ(detail.last(), QStringLiteral("a.pricedqty as 计价数量"));
    EXPECT_TRUE(PrintHeaderDigitFields.startsWith(QStringLiteral("b.qy1 as 千亿,b.by1 as 百亿")));
    EXPECT_TRUE(PrintHeaderDigitFields.endsWith(QStringLiteral("b.j1 as 角,b.f1 as 分")));
    EXPECT_EQ(PrintDetailDigitFields,
              QString(PrintHeaderDigitFields).replace(QStringLiteral("b."), QStringLiteral("a.")));
    EXPECT_EQ(PrintDetailDigitFields.split(',').size(), 14);
}

class PrintDataContractSql : public DbFixture {};

// Every column the templates bind to exists in the note tables: the lists select as they stand.
TEST_F(PrintDataContractSql, ListsSelectFromTheNoteTables) {
    BuildPrintDataContract();
    connection->execute(
        "insert into ss_sale (saleid, billdate, billcode, zfdate) values (1, '2023-08-29', 'SH1', null)");
    db::MemTable header;
    load(header, "select " + PrintHeaderFields + "," + PrintHeaderDigitFields + " from ss_sale b");
    ASSERT_EQ(header.rowCount(), 1);
    EXPECT_EQ(header.fieldCount(), 51);
    header.first();
    EXPECT_EQ(header.text("单据编号"), QStringLiteral("SH1"));
    EXPECT_EQ(header.text("年"), QStringLiteral("2023"));
    EXPECT_EQ(header.text("月"), QStringLiteral("08"));
    db::MemTable rows;
    load(rows, "select " + PrintDetailFields + "," + PrintDetailDigitFields + " from ss_saledetail a");
    EXPECT_EQ(rows.fieldCount(), 73);
}

} // namespace
