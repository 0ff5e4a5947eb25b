/*
 * Turns a mode of the search box and a text into an SQL condition on the notes. Both public
 * functions end in condition(), which looks the mode up in Modes, builds the plain substring test
 * and, where allowed, puts a text index lookup in front of it. The index just narrows the
 * candidates: the plain test stays in the statement in either form, so both forms select the same
 * notes.
 */
#include "queries/SaleSearch.h"

#include <QList>

// The list has 18 entries and Modes has 17. The last index, 17, therefore lies outside Modes, and
// condition() returns an empty condition for it, which is how "显示全部" shows everything.
const QStringList SaleSearchItems = {
    QStringLiteral("模糊查询"),       QStringLiteral("按单据编号查询"), QStringLiteral("按开单日期查询"),
    QStringLiteral("按开单人查询"),   QStringLiteral("按客户查询"),     QStringLiteral("按主管查询"),
    QStringLiteral("按会计查询"),     QStringLiteral("按收款人查询"),   QStringLiteral("按业务员查询"),
    QStringLiteral("按业务部门查询"), QStringLiteral("按收款方式查询"), QStringLiteral("按作废日期查询"),
    QStringLiteral("按作废人查询"),   QStringLiteral("按单据备注查询"), QStringLiteral("按产品编号查询"),
    QStringLiteral("按产品名称查询"), QStringLiteral("按产品规格查询"), QStringLiteral("显示全部")};

namespace {

struct SearchMode {
    // Names without an alias: anyColumnContains puts "x." or "a." in front, while indexPhrase
    // needs them bare.
    QList<const char*> columns;
    bool rows;    // columns of the note's rows (ss_saledetail x), else of the header (ss_sale a)
    bool indexed; // every column is in the text index of its table
};

// By the box's index.
const QList<SearchMode> Modes = {
    {{"billcode", "billdate", "kh_name", "linkman", "phone", "adr", "m_remark"}, false, true},
    {{"billcode"}, false, true},
    {{"billdate"}, false, true},
    {{"op_name"}, false, false},
    {{"kh_name", "linkman", "phone", "adr"}, false, true},
    {{"zg_name"}, false, false},
    {{"kj_name"}, false, false},
    {{"skr_name"}, false, false},
    {{"ywy_name"}, false, false},
    {{"department_name"}, false, false},
    {{"skfs_name"}, false, false},
    {{"zfdate"}, false, false},
    {{"zf_name"}, false, false},
    {{"m_remark"}, false, true},
    {{"tablecode"}, true, true},
    {{"name"}, true, true},
    {{"goodsmodal"}, true, true},
};

// The trigram index finds substrings of three characters or more.
constexpr int IndexedTextLength = 3;

bool usesIndex(const SearchMode& mode, const QString& text) {
    // The length is counted in code points, as the trigram index does. Two characters outside the
    // basic plane take four QChars but are still two characters, too short for the index.
    return mode.indexed && text.toUcs4().size() >= IndexedTextLength && !text.contains(QChar(0)) &&
           text.size() <= SearchTextMaxLength;
}

SqlCondition anyColumnContains(const SearchMode& mode, const QString& text) {
    // Starting from an empty condition relies on it being neutral in ||, so that the first
    // column's test stands alone.
    SqlCondition any;
    for (const char* column : mode.columns)
        any = any || SqlText::contains(QLatin1String(mode.rows ? "x." : "a.") + QLatin1String(column), text);
    return any;
}

// The index query "{col1 col2} : "text"": the text as one phrase, its quotes doubled.
QString indexPhrase(const SearchMode& mode, const QString& text) {
    QStringList columns;
    for (const char* column : mode.columns)
        columns << QLatin1String(column);
    QString phrase = text;
    // A single quote mark would end the phrase early and turn the rest of the text into query
    // syntax. In mode 4, a"bc becomes {kh_name linkman phone adr} : "a""bc".
    phrase.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // The two-argument form of arg fills both places in one pass, so a "%1" typed by the user
    // stays as it is.
    return QStringLiteral("{%1} : \"%2\"").arg(columns.join(QLatin1Char(' ')), phrase);
}

SqlCondition condition(int mode, const QString& text, bool withIndex) {
    if (mode < 0 || mode >= Modes.size() || text.isEmpty())
        return {};
    const SearchMode& m = Modes[mode];
    // The product modes embed this text in a subquery over x, and the header modes use it directly
    // on a.
    const SqlCondition plain = anyColumnContains(m, text);
    const bool indexed = withIndex && usesIndex(m, text);
    if (!m.rows) {
        if (!indexed)
            return plain;
        return SqlCondition(
                   QStringLiteral("a.saleid in (select rowid from ss_sale_text where ss_sale_text match ?)"),
                   {indexPhrase(m, text)}) &&
               plain;
    }
    if (!indexed) {
        QVariantList values = plain.values();
        return SqlCondition(
            QStringLiteral("exists (select 1 from ss_saledetail x where a.saleid=x.saleid and %1)")
                .arg(plain.text()),
            values);
    }
    // Values are bound in the order of the question marks. The match stands before the plain test
    // in the statement below, so its phrase must come first in the list.
    QVariantList values{indexPhrase(m, text)};
    values += plain.values();
    // Both tests apply to the same row x, so a match in one row cannot be combined with the plain
    // test of another.
    return SqlCondition(
        QStringLiteral("a.saleid in (select x.saleid from ss_saledetail x where x.saledetailid in "
                       "(select rowid from ss_saledetail_text where ss_saledetail_text match ?) "
                       "and %1)")
            .arg(plain.text()),
        values);
}

} // namespace

SqlCondition SaleSearchCondition(int mode, const QString& text) {
    return condition(mode, text, true);
}

SqlCondition PlainSaleSearchCondition(int mode, const QString& text) {
    return condition(mode, text, false);
}
