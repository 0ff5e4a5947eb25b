#include "shell/AA_OneQuery.h"

#include "core/AppGlobals.h"
#include "core/Rights.h"
#include "core/ui/Messages.h"
#include "platform/ui/GridView.h"
#include "shell/PickerEditors.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr int PanelWidth = 400;

const QString Departments = QStringLiteral("aa_department");
const QString Houses = QStringLiteral("aa_house");

struct CodeList {
    const char* table;
    const char* idField;
    const char* shortCaption;
    const char* longCaption;
};

constexpr CodeList CodeLists[] = {
    {"aa_carea", "careaid", "区域", "客户区域"},
    {"aa_texture", "textureid", "材质", "材质列表"},
    {"aa_parea", "pareaid", "产地", "产地列表"},
    {"aa_unit", "unitid", "单位", "计量单位"},
    {"aa_brand", "brandid", "品牌", "品牌列表"},
    {"aa_color", "colorid", "颜色", "颜色列表"},
    {"aa_store", "storeid", "仓库", "存放仓库"},
    {"aa_packingtype", "packingtypeid", "方式", "包装方式"},
    {"aa_approvalno", "approvalnoid", "文号", "批准文号"},
    {"aa_batchno", "batchnoid", "批号", "送货批号"},
    {"aa_deliverytype", "deliverytypeid", "方式", "交货方式"},
    {"aa_carno", "carnoid", "车号", "送货车号"},
    {"aa_chargetype", "chargetypeid", "方式", "收款方式"},
};

const CodeList* codeListOf(const QString& table) {
    for (const CodeList& list : CodeLists)
        if (table == QLatin1String(list.table))
            return &list;
    return nullptr;
}

// The right of "新增" by table: departments their own, houses none (nothing opens), any other list the
// system dictionary's.
QString addRightOf(const QString& table) {
    if (table == Departments)
        return QStringLiteral("0100203");
    if (table == Houses)
        return {};
    return QStringLiteral("0100103");
}

ui::GridColumn listColumn(const char* field, int width) {
    ui::GridColumn column;
    column.field = QLatin1String(field);
    column.caption = column.systemCaption = column.field;
    column.width = width;
    column.readOnly = true;
    return column;
}

} // namespace

TFrm_AA_OneQuery::TFrm_AA_OneQuery(QWidget* parent) : PickerFrame(parent) {
    setObjectName(QStringLiteral("Frm_AA_OneQuery"));
    ui::GridColumnConfig columns;
    columns.columns = {listColumn("name", 165), listColumn("namecode", 90)};
    cxGDBTV_Q->setColumnConfig(columns);
    cxGDBTV_Q->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    cxGDBTV_Q->setCellStyler({});
}

void TFrm_AA_OneQuery::InitPicker(int hostKind, db::MemTable* targetDataSet, ui::GridView* targetView,
                                  const QString& targetField, QWidget* popupPanel, ui::PopupEdit* popupBox,
                                  const QString& tableName, const QString& keyField, const QString& fieldList,
                                  const SqlCondition& extraCondition) {
    BeginInit(hostKind, targetDataSet, targetView, targetField, popupPanel, popupBox, tableName, keyField,
              fieldList, extraCondition);
    SetPanelWidth(PanelWidth);
    EndInit();
    IdField = keyField;
    if (const CodeList* list = codeListOf(tableName)) {
        IdField = QLatin1String(list->idField);
        ShortCaption = QString::fromUtf8(list->shortCaption);
        LongCaption = QString::fromUtf8(list->longCaption);
    }
}

SqlCondition TFrm_AA_OneQuery::SearchConditionOf(const QString& text) const {
    return AnyColumnContains({QStringLiteral("a.name"), QStringLiteral("a.namecode")}, text);
}

void TFrm_AA_OneQuery::ApplyPickedRow() {
    if (FDM_Pop.isEmpty()) {
        PickedText = autosave_billboxdata ? Edit1->text() : QString();
        PickedKey = 0;
    } else {
        PickedText = FDM_Pop.text(NameField);
        PickedKey = FDM_Pop.hasField(KeyField) ? FDM_Pop.integer(KeyField) : 0;
    }
    if (!IsGridMode()) {
        HandToBox(PickedText, PickedKey);
        return;
    }
    if (TargetDataSet && TargetDataSet->isActive()) {
        try {
            EditTargetRow();
            TargetDataSet->setValue(TargetField, PickedText);
            PostTargetRow();
        } catch (const std::exception&) {
            TargetDataSet->cancel();
        }
    }
    GoOnInGrid();
}

void TFrm_AA_OneQuery::SpBtAddClick() {
    const QString right = addRightOf(TableName);
    if (right.isEmpty())
        return;
    if (!HasRight(right)) {
        ShowInfo(RefusalTextForCode(right, RefusalPath::BaseData));
        return;
    }
    OpenAddEditor({this, cxGDBTV_Q, Edit1->text(), TableName, NameField, IdField, ShortCaption, LongCaption});
}
