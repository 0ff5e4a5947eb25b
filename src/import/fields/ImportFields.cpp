/*
 * Holds the fixed tables that describe what each import kind can read, and the text rules that tie
 * sheet columns to them. A mapping row is known by its position in the list of its kind, so
 * AutoMatchFields answers with one entry per row in the same order. MappingColumnNames works from
 * the sheet's side, with one name per column at the column's index, which lets RunImport turn a
 * chosen name back into a column by its position.
 */
#include "import/fields/ImportFields.h"

#include <QHash>
#include <QStringList>

namespace {

using C = CellConversion;

// Both bounds are included and the same number goes on caption and column: "参数" with "fuserdef", 1
// to 15, gives 参数1/fuserdef1 up to 参数15/fuserdef15.
void addNumbered(QList<ImportField>& fields, const QString& caption, const QString& column, int from, int to,
                 C conversion) {
    for (int i = from; i <= to; ++i)
        fields.append({caption + QString::number(i), column + QString::number(i), conversion});
}

QList<ImportField> goodsFields() {
    QList<ImportField> f = {
        {"*产品编号", "tablecode", C::Code},
        {"*产品名称", "name", C::Name},
        {"规格型号", "goodsmodal", C::Text},
        {"原厂编号", "providerno", C::Text},
        {"类别", "goodstypeid", C::Category},
        {"材质", "texture_name", C::Text},
        {"产地", "parea_name", C::Text},
        {"单位", "unit_name", C::Text},
        {"品牌", "brand_name", C::Text},
        {"颜色", "color_name", C::Text},
        {"存放仓库", "store_name", C::Text},
        {"包装方式", "packingtype_name", C::Text},
        {"批准文号", "approvalno_name", C::Text},
        {"保质期", "pdays", C::Text},
        {"单价1", "price", C::Number},
    };
    // The first price is listed above because its column is plain "price", without a number; from
    // 单价2 on, caption and column share theirs.
    for (int i = 2; i <= 6; ++i)
        f.append({"单价" + QString::number(i), "price" + QString::number(i), C::Number});
    f.append({"成本价", "costprice", C::Number});
    f.append({"单重", "weight", C::Number});
    f.append({"条码", "barcode", C::Text});
    addNumbered(f, "自定义", "suserdef", 1, 6, C::Text);
    addNumbered(f, "参数", "fuserdef", 1, 15, C::Number);
    f.append({"宽", "width", C::Number});
    f.append({"高", "height", C::Number});
    f.append({"备注", "remark", C::Text});
    return f;
}

QList<ImportField> customerFields() {
    return {
        {"*客户编号", "tablecode", C::Code},
        {"*客户名称", "name", C::Name},
        {"联系电话", "phone", C::Text},
        {"类别", "companytypeid", C::Category},
        {"联系人", "linkman", C::Text},
        {"微信", "wxcode", C::Text},
        {"邮编", "zip", C::Text},
        {"地址", "adr", C::Text},
        {"网址", "url", C::Text},
        {"邮箱", "e_mail", C::Text},
        {"QQ", "qq", C::Text},
        {"客户区域", "carea_name", C::Text},
        {"折扣", "disc", C::Number},
        {"使用价格", "useprice", C::PriceRule},
        {"备注", "remark", C::Text},
    };
}

// Note fields carry no target column, so position is all that tells them apart from code that
// reads cells; inserting or moving a caption shifts the index of those after it.
QList<ImportField> captions(const QStringList& texts) {
    QList<ImportField> f;
    for (const QString& t : texts)
        f.append({t, QString(), C::Text});
    return f;
}

// Both note kinds begin with these 21 captions, so a header field has the same index (0 to 20) in
// either list and the product fields start at 21.
const QStringList NoteHeaderCaptions = {
    "*明细行数", "单据编号", "开单日期", "开单人",   "*客户名称", "联系人",   "联系电话",
    "地址",      "合同号码", "客户订单", "发票号码", "送货批号",  "交货方式", "送货车号",
    "主管",      "会计",     "收款人",   "业务员",   "业务部门",  "收款方式", "备注"};

// After the header come 25 fixed captions at 21 to 45, then 自定义1 to 6 at 46 to 51, 参数1 to 15 at 52
// to 66, and 宽 and 高 at 67 and 68.
QList<ImportField> noteLineFields() {
    QStringList t = NoteHeaderCaptions;
    t << "*产品编号"
      << "*产品名称"
      << "规格型号"
      << "材质"
      << "产地"
      << "单位"
      << "品牌"
      << "颜色"
      << "存放仓库"
      << "包装方式"
      << "批准文号"
      << "数量"
      << "单重"
      << "单价"
      << "折扣"
      << "税率"
      << "成本价"
      << "说明"
      << "条码"
      << "标签份数"
      << "订单号码"
      << "批号"
      << "生产日期"
      << "截止日期"
      << "保质期";
    for (int i = 1; i <= 6; ++i)
        t << "自定义" + QString::number(i);
    for (int i = 1; i <= 15; ++i)
        t << "参数" + QString::number(i);
    t << "宽"
      << "高";
    return captions(t);
}

// The eight item columns take 21 to 28 and 说明 takes 29. Only the first item is starred as
// required.
QList<ImportField> noteItemFields() {
    QStringList t = NoteHeaderCaptions;
    t << "*项目1";
    for (int i = 2; i <= 8; ++i)
        t << "项目" + QString::number(i);
    t << "说明";
    return captions(t);
}

} // namespace

// The lists are built once, on the first call, and live until the program ends, so callers may
// keep the reference. A kind outside the enum gets the note-by-line list.
const QList<ImportField>& ImportFieldsOf(int kind) {
    static const QList<ImportField> goods = goodsFields();
    static const QList<ImportField> customers = customerFields();
    static const QList<ImportField> lines = noteLineFields();
    static const QList<ImportField> items = noteItemFields();
    switch (kind) {
    case ImportGoods:
        return goods;
    case ImportCustomers:
        return customers;
    case ImportNotesByItem:
        return items;
    default:
        return lines;
    }
}

bool IsRequiredCaption(const QString& caption) {
    return caption.startsWith(QLatin1Char('*'));
}

// Every kind but ImportCustomers gets the goods entry, the note kinds included.
const MasterKind& MasterKindOf(int kind) {
    static const MasterKind goods{"aa_goods",    "goodsid", "产品编号",      "aa_goodstype",
                                  "goodstypeid", 1,         "产品名称为空！"};
    static const MasterKind customers{"aa_company",    "companyid", "客户编号",      "aa_companytype",
                                      "companytypeid", 2,           "客户名称为空！"};
    return kind == ImportCustomers ? customers : goods;
}

// The rule's number is its position in the list, so the order must not change: 单价1 is 0, 最新历史价 is
// 6. An empty text gives the same 0 as 单价1, and the match is exact, spaces included.
int PriceRuleOf(const QString& text) {
    static const QStringList rules = {"单价1", "单价2",      "单价3",        "单价4",         "单价5",
                                      "单价6", "最新历史价", "客户产品价格", "客户最新历史价"};
    if (text.isEmpty())
        return 0;
    return int(rules.indexOf(text));
}

// A sheet heading 产品名称 matches the caption *产品名称, but a heading *单价 does not match 单价. The result
// is the bare heading even where several columns share it; RunImport then falls back to the first
// column with that caption.
QStringList AutoMatchFields(const QList<ImportField>& fields, const QStringList& sheetFields) {
    QStringList mapped;
    for (const ImportField& f : fields) {
        QString match;
        for (const QString& name : sheetFields) {
            if (name == f.caption || QLatin1Char('*') + name == f.caption) {
                match = name;
                break;
            }
        }
        mapped << match;
    }
    return mapped;
}

// There is no zero digit in these letters, hence the 1 taken off before each remainder and
// division. Column 27 starts as c = 28: 27 % 26 gives B, c becomes 1, which gives A, so the result
// is "AB". A column of -1 gives an empty text.
QString ColumnLetters(int column) {
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

// Captions are counted before any name is made, so the first of several equal ones gets its
// letters too: 名称, 单价, 单价 becomes 名称, 单价（B列）, 单价（C列）.
QStringList MappingColumnNames(const QStringList& fields) {
    QHash<QString, int> uses;
    for (const QString& caption : fields)
        ++uses[caption];
    QStringList names;
    names.reserve(fields.size());
    for (int c = 0; c < fields.size(); ++c)
        names << (uses.value(fields[c]) > 1 ? fields[c] + "（" + ColumnLetters(c) + "列）" : fields[c]);
    return names;
}
