/*
 * Holds the fixed list of dictionary kinds and finds the kind that belongs to an opener's
 * captions. The constant rows are turned into Qt strings once, and both functions work from that
 * one list.
 */
#include "masterdata/DictionaryKinds.h"

namespace {

struct KindRow {
    const char* kindCaption;
    const char* table;
    const char* keyField;
    const char* itemCaption;
    int typeflag;
};

// The row order is the order of the tree. The last two rows share table and key, so typeflag alone
// tells their records apart.
constexpr KindRow KindRows[] = {
    {"客户区域", "aa_carea", "careaid", "区域", -1},
    {"材质列表", "aa_texture", "textureid", "材质", -1},
    {"产地列表", "aa_parea", "pareaid", "产地", -1},
    {"计量单位", "aa_unit", "unitid", "单位", -1},
    {"品牌列表", "aa_brand", "brandid", "品牌", -1},
    {"颜色列表", "aa_color", "colorid", "颜色", -1},
    {"存放仓库", "aa_store", "storeid", "仓库", -1},
    {"包装方式", "aa_packingtype", "packingtypeid", "方式", -1},
    {"批准文号", "aa_approvalno", "approvalnoid", "文号", -1},
    {"送货批号", "aa_batchno", "batchnoid", "批号", -1},
    {"交货方式", "aa_deliverytype", "deliverytypeid", "方式", -1},
    {"送货车号", "aa_carno", "carnoid", "车号", -1},
    {"收款方式", "aa_chargetype", "chargetypeid", "方式", -1},
    {"送货备注", "aa_remark", "remarkid", "备注", 0},
    {"送货说明", "aa_remark", "remarkid", "说明", 1},
};

} // namespace

// Built at the first call and kept for the program's life, so the returned reference stays valid.
const QList<DictionaryKind>& DictionaryKinds() {
    static const QList<DictionaryKind> kinds = [] {
        QList<DictionaryKind> out;
        for (const KindRow& row : KindRows)
            out.append({QString::fromUtf8(row.kindCaption), QLatin1String(row.table),
                        QLatin1String(row.keyField), QString::fromUtf8(row.itemCaption), row.typeflag});
        return out;
    }();
    return kinds;
}

DictionaryKind DictionaryKindOf(const QString& table, const QString& keyField, const QString& itemCaption,
                                const QString& kindCaption) {
    DictionaryKind kind{kindCaption, table, keyField, itemCaption, -1};
    // Just the remark kinds are looked up, by caption: "送货说明" gives typeflag 1, while "计量单位" keeps
    // -1 and the caller's own table and key.
    for (const DictionaryKind& known : DictionaryKinds())
        if (known.isRemark() && known.kindCaption == kindCaption)
            kind.typeflag = known.typeflag;
    return kind;
}
