/*
 * Offers ready-made setups for different industries in the note editor's menu and writes the
 * chosen one to the database. A fixed list, built once, holds the amount mode, formulas and grid
 * columns of each industry. A menu click puts the choice on the note, asks for confirmation and
 * passes ApplyTradeTemplate to the note's settings change. The template's columns are laid over
 * the default grid rows, and the result replaces the operator's own rows. The menu handlers keep
 * references into the list, so its entries must stay in place.
 */
#include "bills/TradeTemplates.h"

#include "bills/SS_SaleInfo1.h"
#include "core/AppGlobals.h"
#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "core/ui/Messages.h"
#include "note/NoteDocument.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"
#include "shell/GridConfigStore.h"

#include <QAction>
#include <QMenu>

namespace {

// The delete, the loading of defaults and the insert must all use this same key, or the operator's
// old rows would stay beside the new ones.
const QString RowsGrid = QStringLiteral("单据查询明细1");

using S = TradeTemplate::Setting;
using C = TradeTemplate::Column;

// An empty caption only makes the column visible; templateColumns then leaves its default position
// and caption alone.
const QList<C> ShownAsDefault = {{"tablecode", ""}, {"name", ""}, {"goodsmodal", ""}, {"qty", ""},
                                 {"price", ""},     {"amt", ""},  {"d_remark", ""}};

// The outer brackets belong to the formula: "*单价" is appended to it for the amount, and without
// them only the last term would be multiplied by the price.
const QString TextileSum = QStringLiteral("(参数1+参数2+参数3+参数4+参数5+参数6+参数7+参数8+参数9+参数10)");
const QString ClothesSum = QStringLiteral("(参数1+参数2+参数3+参数4+参数5+参数6+参数7)");

// A column set's head: the products and their model.
QList<C> goodsHead(const QString& modalCaption) {
    return {{"tablecode", "产品编号"}, {"name", "产品名称"}, {"goodsmodal", modalCaption}};
}

// The medicine template lists its columns itself, because its batch and approval columns come
// between 金额 and 说明.
const QList<C> PriceTail = {{"price", "单价"}, {"amt", "金额"}, {"d_remark", "说明"}};

QList<C> sizeColumns(const QStringList& captions) {
    QList<C> out = {{"tablecode", "产品编号"}, {"name", "产品名称"}, {"color_name", "颜色"}};
    // The caption at index i goes to the field at index i, so at most ten captions fit. The seven
    // clothes sizes end at fuserdef7, as ClothesSum ends at 参数7.
    static const char* const fields[] = {"fuserdef1", "fuserdef2", "fuserdef3", "fuserdef4", "fuserdef5",
                                         "fuserdef6", "fuserdef7", "fuserdef8", "fuserdef9", "fuserdef10"};
    for (int i = 0; i < captions.size(); ++i)
        out.append(C{fields[i], captions[i]});
    out.append(C{"d_t_fuserdef1", QStringLiteral("数量")});
    return out + PriceTail;
}

QList<TradeTemplate> makeTemplates() {
    const QList<S> sizeFormula = {{15, "规格尺寸/1000/1000"}};
    const QList<S> weight = {{32, "数量*单重"}};
    // The entries with mode 3 empty row 15 and put their amount formula in row 16. For tiles with
    // 参数1 = 4, 数量 = 3 and 参数2 = 2, row 29 gives 4*3+2 = 14 pieces, and at a price of 5 row 16
    // gives 70. Dividing by 1000 twice turns square millimetres into square metres: 1200 by 600
    // gives 0.72.
    return {
        {"N14", "通用行业", 0, 0, sizeFormula, ShownAsDefault},
        {"N21", "医药行业", 0, 1, sizeFormula,
         goodsHead("规格") + QList<C>{{"parea_name", "产地"},
                                      {"packingtype_name", "包装"},
                                      {"unit_name", "单位"},
                                      {"qty", "数量"},
                                      {"price", "单价"},
                                      {"amt", "金额"},
                                      {"batchno", "批号"},
                                      {"producdate", "生产日期"},
                                      {"pdays", "有效期至"},
                                      {"approvalno_name", "批准文号"},
                                      {"d_remark", "说明"}}},
        {"N15", "食品行业", 1, 10, weight,
         goodsHead("规格型号") + QList<C>{{"d_weight", "公斤/箱"}, {"qty", "箱数"}, {"t_weight", "总重量"}} +
             PriceTail},
        {"N16", "钢材行业", 1, 11, weight,
         goodsHead("规格型号") + QList<C>{{"d_weight", "吨/支"}, {"qty", "支数"}, {"t_weight", "总重量"}} +
             PriceTail},
        {"N24",
         "瓷砖行业",
         3,
         34,
         {{15, ""}, {16, "(参数1*数量+参数2)*单价"}, {29, "(参数1*数量+参数2)"}},
         goodsHead("规格型号") +
             QList<C>{{"fuserdef1", "片/箱"},
                      {"qty", "箱数"},
                      {"fuserdef2", "散片数"},
                      {"d_t_fuserdef1", "总片数"}} +
             PriceTail},
        {"N25",
         "地板行业",
         3,
         35,
         {{15, ""},
          {16, "((宽*高/1000/1000)*((参数1*数量)+参数2))*单价"},
          {29, "(((参数1*数量)+参数2))"},
          {30, "((宽*高/1000/1000)*((参数1*数量)+参数2))"}},
         goodsHead("规格型号") +
             QList<C>{{"width", "长(mm)"},
                      {"height", "宽(mm)"},
                      {"fuserdef1", "片/件"},
                      {"qty", "件数"},
                      {"fuserdef2", "散片数"},
                      {"d_t_fuserdef1", "总片数"},
                      {"d_t_fuserdef2", "总平方(\u33A1)"}} +
             PriceTail},
        {"N18",
         "建筑行业",
         3,
         30,
         {{15, ""}, {16, "数量*参数1*参数2*单价"}, {29, "数量*参数1"}, {30, "数量*参数1*参数2"}},
         goodsHead("规格(mm)") +
             QList<C>{{"color_name", "颜色"},
                      {"fuserdef1", "片/件"},
                      {"fuserdef2", "平方/件"},
                      {"qty", "数量(件)"},
                      {"d_t_fuserdef1", "数量(片)"},
                      {"d_t_fuserdef2", "平方"}} +
             PriceTail},
        {"N20",
         "纺织行业",
         3,
         31,
         {{15, ""}, {16, TextileSum + QStringLiteral("*单价")}, {29, TextileSum}},
         sizeColumns({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"})},
        {"N19",
         "服装鞋帽行业",
         3,
         32,
         {{15, ""}, {16, ClothesSum + QStringLiteral("*单价")}, {29, ClothesSum}},
         sizeColumns({"S", "M", "L", "XL", "2XL", "3XL", "4XL"})},
        {"N17",
         "广告玻璃门窗行业",
         3,
         33,
         {{15, ""},
          {16, "数量*(宽*高/1000/1000)*单价"},
          {33, "宽*高/1000/1000"},
          {34, "数量*(宽*高/1000/1000)"}},
         {{"tablecode", "产品编号"},
          {"name", "产品名称"},
          {"width", "宽(mm)"},
          {"height", "高(mm)"},
          {"d_marea", "单个面积(\u33A1)"},
          {"qty", "数量"},
          {"t_marea", "总面积(\u33A1)"},
          {"price", "单价"},
          {"amt", "金额"},
          {"d_remark", "说明"}}},
    };
}

// The default rows with every column hidden but the template's, which get their positions and captions.
GridConfigRows templateColumns(const db::MemTable& defaults, const TradeTemplate& trade) {
    GridConfigRows rows = GridConfigRows::of(defaults);
    // Finds a field's index by name, ignoring case. A missing field throws, which ends
    // ApplyTradeTemplate before its commit.
    const auto fieldOf = [&](const char* name) {
        for (int f = 0; f < rows.fields.size(); ++f)
            if (rows.fields[f].name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return f;
        throw db::DbError(QStringLiteral("default rows lack ") + QLatin1String(name));
    };
    const int column = fieldOf("s_truecolname"), shown = fieldOf("m_showflag"), position = fieldOf("m_colno"),
              caption = fieldOf("m_colcaption");
    for (QVariantList& row : rows.rows) {
        // Hiding comes first, so a column the template does not name stays hidden even if the
        // defaults show it. A template field without a default row adds nothing.
        row[shown] = 0;
        for (int i = 0; i < trade.columns.size(); ++i) {
            const C& c = trade.columns[i];
            if (row[column].toString() != QLatin1String(c.field))
                continue;
            row[shown] = 1;
            if (!c.caption.isEmpty()) {
                // The position is the index in the whole template list: for the food template,
                // goodsHead takes 0 to 2 and d_weight 3, so 箱数 gets 4.
                row[position] = i;
                row[caption] = c.caption;
            }
        }
    }
    return rows;
}

void ConfirmTradeTemplate(NoteDocument& note, const TradeTemplate& trade) {
    // Set before the question, which reads the caption back from the note. Answering No leaves
    // this choice on the note but writes no settings or columns.
    note.tradeChoice() = {QString::fromUtf8(trade.caption), trade.calcMode, trade.number};
    if (!AskYesNoDefaultNo(QStringLiteral("是否确定选择【") + note.tradeChoice().caption +
                           QStringLiteral("】默认模板？")))
        return;
    // The rows typed so far stay on the note and are computed again with the template's formulas.
    note.changeSettings(
        [&trade, staffId = qint64(CurrentStaffId)] { return ApplyTradeTemplate(trade, staffId); });
}

} // namespace

const QList<TradeTemplate>& TradeTemplates() {
    // Built at the first call, because makeTemplates needs this file's constants, which a static
    // initialiser elsewhere could reach before they are constructed.
    static const QList<TradeTemplate> templates = makeTemplates();
    return templates;
}

QString ApplyTradeTemplate(const TradeTemplate& trade, qint64 staffId) {
    try {
        db::PooledConnection c = OpenDataConnection();
        db::Transaction transaction(*c);
        // Limited to this operator and this grid, whereas the updates below name no operator and
        // so change the settings for everyone.
        c->execute(QStringLiteral("delete from aa_stafflvcfg where staffid=? and gridname=?"),
                   {staffId, RowsGrid});
        const QString update = QStringLiteral("update xt_accountset set cfgvalues=? where accountsetid=?");
        c->execute(update, {QString::number(trade.calcMode), 14});
        // Rows the template does not list keep their values: the food template writes row 32 but
        // leaves an earlier formula in row 16.
        for (const S& s : trade.settings)
            c->execute(update, {s.value, s.accountSetId});
        db::MemTable defaults;
        LoadDefaultGridConfig(defaults, RowsGrid, false);
        // The operator's old rows are already deleted in this transaction, so a failed load must
        // throw here rather than go on to commit without columns.
        if (!defaults.isActive())
            throw db::DbError(QStringLiteral("the default columns of ") + RowsGrid +
                              QStringLiteral(" did not load"));
        InsertStaffGridConfigRows(*c, templateColumns(defaults, trade), staffId, RowsGrid);
        transaction.commit();
        return {};
    } catch (const std::exception& e) {
        // Exceptions end here: the caller learns of a failure only from the non-empty text, while
        // the details go to the log.
        WriteErrorLog(0, -1, 0, QStringLiteral("A_10002"), ExceptionText(e));
        return QStringLiteral("操作失败！");
    }
}

void ConnectTradeTemplates(TFrm_SS_SaleInfo1& editor) {
    // An entry missing from the menu is skipped. The editor is the connection's context object, so
    // the handler is dropped with it and cannot use a destroyed editor.
    for (const TradeTemplate& trade : TradeTemplates())
        if (QAction* a = editor.PopSelTradeFlag->findChild<QAction*>(QLatin1String(trade.action)))
            QObject::connect(a, &QAction::triggered, &editor,
                             [&editor, &trade] { ConfirmTradeTemplate(editor.Note(), trade); });
    // More trades are the operator's own column configuration of the rows grid.
    QAction* more = editor.PopSelTradeFlag->findChild<QAction*>(QStringLiteral("N23"));
    // Triggering the existing action keeps a single way into the configuration; while that action
    // is disabled, the menu entry does nothing.
    QAction* columns = editor.DetailPop1->findChild<QAction*>(QStringLiteral("N1"));
    if (more && columns)
        QObject::connect(more, &QAction::triggered, columns, &QAction::trigger);
}
