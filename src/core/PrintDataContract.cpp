#include "core/PrintDataContract.h"

#include <QStringList>

namespace {

struct Entry {
    const char* expression;
    const char* alias;
};

const Entry HeaderEntries[] = {
    {"b.billdate", "送货日期"},
    {"b.billcode", "单据编号"},
    {"b.op_name", "开单人"},
    {"b.kh_name", "客户名称"},
    {"b.linkman", "联系人"},
    {"b.phone", "联系电话"},
    {"b.adr", "地址"},
    {"b.pactno", "合同号码"},
    {"b.m_orderno", "客户订单"},
    {"b.invoiceno", "发票号码"},
    {"b.shph_name", "送货批号"},
    {"b.jhfs_name", "交货方式"},
    {"b.shch_name", "送货车号"},
    {"b.totalqty", "总数量"},
    {"b.totalmarea", "总面积"},
    {"b.totalweight", "总重量"},
    {"b.totaltaxamt", "总税额"},
    {"b.totalamt", "总金额"},
    {"b.totalcostamt", "总成本"},
    {"b.totalprofit", "总毛利"},
    {"b.cnamt", "大写人民币"},
    {"b.m_t_fuserdef1", "总合计参数1"},
    {"b.m_t_fuserdef2", "总合计参数2"},
    {"b.m_t_fuserdef3", "总合计参数3"},
    {"b.zg_name", "主管"},
    {"b.kj_name", "会计"},
    {"b.skr_name", "收款人"},
    {"b.ywy_name", "业务员"},
    {"b.department_name", "业务部门"},
    {"b.skfs_name", "收款方式"},
    {"b.m_remark", "备注"},
    {"b.zf_name", "作废人"},
    {"zfdate", "作废时间"},
    {"format(b.billdate,'yyyy')", "年"},
    {"format(b.billdate,'mm')", "月"},
    {"format(b.billdate,'dd')", "日"},
    {"b.printqty", "打印次数"},
};

const Entry DetailEntries[] = {
    {"a.tablecode", "编号"},
    {"a.name", "名称"},
    {"a.goodsmodal", "规格型号"},
    {"a.unit_name", "单位"},
    {"a.qty", "数量"},
    {"a.price", "单价"},
    {"a.amt", "金额"},
    {"a.d_remark", "说明"},
    {"a.barcode", "条码"},
    {"a.texture_name", "材质"},
    {"a.parea_name", "产地"},
    {"a.brand_name", "品牌"},
    {"a.color_name", "颜色"},
    {"a.store_name", "存放仓库"},
    {"a.packingtype_name", "包装方式"},
    {"a.approvalno_name", "批准文号"},
    {"a.width", "宽"},
    {"a.height", "高"},
    {"a.d_marea", "产品面积"},
    {"a.t_marea", "产品总面积"},
    {"a.d_weight", "产品单重"},
    {"a.t_weight", "产品总重"},
    {"a.disc", "折扣"},
    {"a.newprice", "折后单价"},
    {"a.taxrate", "税率"},
    {"a.taxamt", "税额"},
    {"a.costprice", "成本价"},
    {"a.costamt", "成本金额"},
    {"a.profit", "毛利"},
};

// Columns 30 to 58 of the row list after the fixed ones above.
const Entry DetailTailEntries[] = {
    {"a.d_orderno", "订单号码"},  {"a.pdays", "保质期"},     {"a.batchno", "批号"},
    {"a.producdate", "生产日期"}, {"a.enddate", "截止日期"},
};

const Entry DigitEntries[] = {
    {"qy1", "千亿"}, {"by1", "百亿"}, {"sy1", "十亿"}, {"yy1", "亿"}, {"qw1", "千万"},
    {"bw1", "百万"}, {"sw1", "十万"}, {"w1", "万"},    {"q1", "千"},  {"b1", "百"},
    {"s1", "十"},    {"y1", "元"},    {"j1", "角"},    {"f1", "分"},
};

QString entryText(const QString& expression, const QString& alias) {
    return expression + QStringLiteral(" as ") + alias;
}

template <std::size_t N>
void appendEntries(QStringList& list, const Entry (&entries)[N], const QString& prefix = {}) {
    for (const Entry& e : entries)
        list << entryText(prefix + QString::fromUtf8(e.expression), QString::fromUtf8(e.alias));
}

// "<column>1" … "<column><count>" as "<alias>1" … "<alias><count>".
void appendNumbered(QStringList& list, const char* column, const char* alias, int count) {
    for (int i = 1; i <= count; ++i)
        list << entryText(QString::fromUtf8(column) + QString::number(i),
                          QString::fromUtf8(alias) + QString::number(i));
}

QString detailFields() {
    QStringList list;
    appendEntries(list, DetailEntries);
    appendNumbered(list, "a.fuserdef", "参数", 15);
    appendNumbered(list, "a.d_t_fuserdef", "合计参数", 3);
    appendEntries(list, DetailTailEntries);
    appendNumbered(list, "a.suserdef", "自定义", 6);
    // The quantity the discounted price multiplies into the amount, kept with the row when its amount is
    // computed; for rows stored before, the print fills it from the row and the amount mode (the quantity,
    // the total weight, the quantity by the size factor or the formula's quantity).
    list << entryText(QStringLiteral("a.pricedqty"), QStringLiteral("计价数量"));
    return list.join(QLatin1Char(','));
}

QString digitFields(const QString& prefix) {
    QStringList list;
    appendEntries(list, DigitEntries, prefix);
    return list.join(QLatin1Char(','));
}

} // namespace

void BuildPrintDataContract() {
    QStringList header;
    appendEntries(header, HeaderEntries);
    PrintHeaderFields = header.join(QLatin1Char(','));
    PrintHeaderDigitFields = digitFields(QStringLiteral("b."));
    PrintDetailFields = detailFields();
    PrintDetailDigitFields = digitFields(QStringLiteral("a."));
}
