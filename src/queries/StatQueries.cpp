#include "queries/StatQueries.h"

#include "queries/StatCondition.h"

#include <QStringList>

namespace {

constexpr char DetailFrom[] =
    "((ss_saledetail a left join ss_sale b on a.saleid=b.saleid) left join aa_company c "
    "on b.companyid=c.companyid)";

// Every column of the rows, every other column of the notes, one name each.
constexpr char DetailColumns[] =
    "a.saledetailid,a.saleid,a.goodsid,a.tablecode,a.name,a.goodsmodal,a.texture_name,a.parea_name,a.unit_"
    "name,"
    "a.brand_name,a.color_name,a.store_name,a.packingtype_name,a.approvalno_name,a.batchno,a.producdate,"
    "a.enddate,a.pdays,a.d_orderno,a.d_remark,a.barcode,a.barcodecnt,a.qty,a.price,a.disc,a.newprice,a."
    "taxrate,"
    "a.taxamt,a.amt,a.costprice,a.costamt,a.profit,a.d_weight,a.t_weight,a.width,a.height,a.d_marea,a.t_"
    "marea,"
    "a.fuserdef1,a.fuserdef2,a.fuserdef3,a.fuserdef4,a.fuserdef5,a.fuserdef6,a.fuserdef7,a.fuserdef8,"
    "a.fuserdef9,a.fuserdef10,a.fuserdef11,a.fuserdef12,a.fuserdef13,a.fuserdef14,a.fuserdef15,"
    "a.d_t_fuserdef1,a.d_t_fuserdef2,a.d_t_fuserdef3,a.suserdef1,a.suserdef2,a.suserdef3,a.suserdef4,"
    "a.suserdef5,a.suserdef6,a.f1,a.j1,a.y1,a.s1,a.b1,a.q1,a.w1,a.sw1,a.bw1,a.qw1,a.yy1,a.sy1,a.by1,a.qy1,"
    "b.billcode,b.billdate,b.billsource,b.billtype,b.billstate,b.op_name,b.companyid,b.kh_name,b.linkman,"
    "b.phone,b.adr,b.pactno,b.m_orderno,b.invoiceno,b.shph_name,b.jhfs_name,b.shch_name,b.zg_name,b.kj_name,"
    "b.skr_name,b.ywy_name,b.department_name,b.skfs_name,b.m_remark,b.totalqty,b.totalmarea,b.totalweight,"
    "b.totaltaxamt,b.totalamt,b.totalcostamt,b.totalprofit,b.m_t_fuserdef1,b.m_t_fuserdef2,b.m_t_fuserdef3,"
    "b.cnamt,b.printqty,b.zf_name,b.zfdate,c.e_mail as by_e_mail";

constexpr char SummaryFrom[] = "ss_saledetail a left join ss_sale b on a.saleid=b.saleid";
constexpr char MonthExpression[] = "strftime('%Y-%m',b.billdate)";

// The ten measures: the rows' column and the result's name.
const std::pair<const char*, const char*> Measures[] = {
    {"a.qty", "by_totalqty"},
    {"a.t_marea", "by_totalmarea"},
    {"a.t_weight", "by_totalweight"},
    {"a.taxamt", "by_totaltaxamt"},
    {"a.amt", "by_totalamt"},
    {"a.costamt", "by_totalcostamt"},
    {"a.profit", "by_totalprofit"},
    {"a.d_t_fuserdef1", "by_m_t_fuserdef1"},
    {"a.d_t_fuserdef2", "by_m_t_fuserdef2"},
    {"a.d_t_fuserdef3", "by_m_t_fuserdef3"},
};

} // namespace

LoadResult LoadStatDetails(db::MemTable& target, const SqlCondition& where) {
    return LoadQuery(target, QueryMode::AllRows, DetailFrom, DetailColumns, "b.billcode,a.tablecode asc", 1,
                     where);
}

LoadResult LoadStatSummary(db::MemTable& target, const SqlCondition& where, int statType, bool byMonth) {
    const StatType& type = StatTypes().at(size_t(std::clamp(statType, 0, StatTypeCount - 1)));
    const QString group = QLatin1String(type.summaryExpression);
    const QString month = QLatin1String(MonthExpression);
    // The select list and the grouping come from the program's own tables above.
    QStringList columns;
    if (byMonth)
        columns << month + QStringLiteral(" as by_date");
    columns << group + QStringLiteral(" as by_name");
    for (const auto& [column, name] : Measures)
        columns
            << QStringLiteral("coalesce(sum(%1),0) as %2").arg(QLatin1String(column), QLatin1String(name));
    const QString grouping =
        QStringLiteral(" group by ") + (byMonth ? month + QLatin1Char(',') : QString()) + group;
    // The load's where-part takes the grouping after the condition.
    const SqlCondition base = where.isEmpty() ? SqlCondition(QStringLiteral("1=1")) : where;
    const SqlCondition grouped(base.text() + grouping, base.values());
    return LoadQuery(target, QueryMode::AllRows, SummaryFrom, SqlColumns::assembled(columns.join(u',')),
                     byMonth ? SqlOrder("by_date desc,by_name asc") : SqlOrder("by_name asc"), 1, grouped);
}
