/*
 * Shows a searchable list of customers, staff or goods and writes the picked row either into a
 * header box or into the current row of a grid. InitPicker prepares the frame for one host box or
 * column, and the table name it receives then selects the list columns, the searched columns and
 * the right for adding, all from one rule list. A pick arrives in ApplyPickedRow, which branches
 * on grid mode. Both branches read FDM_Pop: with rows the picked record is used, without rows the
 * typed search text may be kept instead, depending on autosave_billboxdata.
 */
#include "shell/AA_TwoQuery.h"

#include "core/AppGlobals.h"
#include "core/Rights.h"
#include "core/ui/Messages.h"
#include "note/GoodsNoteRow.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PopupEdit.h"
#include "shell/GridRoutines.h"
#include "shell/PickerEditors.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>

namespace {

const QString Goods = QStringLiteral("aa_goods");
const QString Customers = QStringLiteral("aa_company");
const QString Staff = QStringLiteral("aa_staff");
const QString StaffView = QStringLiteral("v_aa_stafflist");

constexpr int ColumnWidth = 100;
constexpr int WidePanel = 600;
constexpr int NarrowPanel = 400;

struct PickerColumn {
    const char* field;
    const char* caption;
};

// The list's columns, its search columns and the right of "新增", by table; the last entry is any other
// table.
struct TableRules {
    QString table;
    QList<PickerColumn> columns;
    // The names carry the alias a, so the query that takes the condition has to call the picked
    // table a.
    QStringList searched;
    // Empty where the table has no right for adding; SpBtAddClick then does nothing.
    QString addRight;
};

// Built once, on the first call. The entry with the empty table name must stay last, because
// rulesOf falls back to the last one.
const QList<TableRules>& tableRules() {
    static const QList<TableRules> rules = {
        {Goods,
         {{"tablecode", "产品编号"},
          {"name", "产品名称"},
          {"goodsmodal", "规格型号"},
          {"unit_name", "单位"},
          {"price", "单价"}},
         {"a.tablecode", "a.name", "a.namecode", "a.goodsmodal", "a.providerno", "a.texture_name",
          "a.parea_name", "a.unit_name", "a.brand_name", "a.color_name", "a.barcode", "a.remark"},
         QStringLiteral("0100803")},
        {Customers,
         {{"tablecode", "客户编号"},
          {"name", "客户名称"},
          {"linkman", "联系人"},
          {"phone", "联系电话"},
          {"adr", "地址"}},
         {"a.name", "a.namecode", "a.tablecode", "a.linkman", "a.phone", "a.adr"},
         QStringLiteral("0100503")},
        {Staff,
         {{"tablecode", "员工编号"}, {"name", "员工姓名"}, {"namecode", "助记码"}},
         {"a.name", "a.namecode", "a.tablecode", "a.phone", "a.adr", "a.remark"},
         QStringLiteral("0100303")},
        {QString(), {{"name", "名称"}, {"namecode", "助记码"}}, {"a.name", "a.namecode"}, QString()},
    };
    return rules;
}

// The table name is compared exactly. The staff view v_aa_stafflist, for example, matches no entry
// and gets the fallback: name and namecode as both its columns and its searched columns.
const TableRules& rulesOf(const QString& table) {
    for (const TableRules& rules : tableRules())
        if (rules.table == table)
            return rules;
    return tableRules().back();
}

// The field list is the caller's choice, so a field may be missing from the rows; it then reads as
// empty text.
QString fieldText(const db::MemTable& rows, const QString& field) {
    return rows.hasField(field) ? rows.text(field) : QString();
}

// A host may pass no box for a link. With a box, a field missing from the rows clears it, so no
// detail of an earlier pick stays behind.
void setLinkText(QLineEdit* box, const db::MemTable& rows, const char* field) {
    if (box)
        box->setText(fieldText(rows, QLatin1String(field)));
}

// The customer's pricing from a picked row; a customer without a discount keeps its prices.
CustomerPricing pricingOf(const db::MemTable& rows) {
    // Starts from the defaults of CustomerPricing; a missing field, or a null disc, leaves its
    // default in place.
    CustomerPricing pricing;
    if (rows.hasField(QStringLiteral("disc")) && !rows.isNull(QStringLiteral("disc")))
        pricing.discount = rows.number(QStringLiteral("disc"));
    if (rows.hasField(QStringLiteral("useprice")))
        pricing.priceLevel = int(rows.integer(QStringLiteral("useprice")));
    return pricing;
}

} // namespace

TFrm_AA_TwoQuery::TFrm_AA_TwoQuery(QWidget* parent) : PickerFrame(parent) {
    setObjectName(QStringLiteral("Frm_AA_TwoQuery"));
}

void TFrm_AA_TwoQuery::InitPicker(int hostKind, db::MemTable* targetDataSet, ui::GridView* targetView,
                                  const QString& targetField, QWidget* popupPanel, ui::PopupEdit* popupBox,
                                  QLineEdit* linkContact, QLineEdit* linkPhone, QLineEdit* linkAddress,
                                  QLineEdit* linkDepartment, const QString& tableName,
                                  const QString& keyField, const QString& fieldList,
                                  const SqlCondition& extraCondition) {
    // Comes first, because the grid mode and the table name that the steps below ask for belong to
    // the state set up here.
    BeginInit(hostKind, targetDataSet, targetView, targetField, popupPanel, popupBox, tableName, keyField,
              fieldList, extraCondition);
    LinkContact = linkContact;
    LinkPhone = linkPhone;
    LinkAddress = linkAddress;
    LinkDepartment = linkDepartment;
    // The frame is used again for other boxes and columns, so both buttons are set afresh on each
    // call and not left as the last host had them.
    SpBtClear->setVisible(true);
    // Only this exact condition text hides the add button; the same condition combined with
    // another one would leave it visible.
    SpBtAdd->setVisible(extraCondition.text() != QLatin1String("loginflag=1"));
    if (IsGridMode()) {
        SetPanelWidth(WidePanel);
        if (tableName == Customers)
            SpBtClear->setVisible(false);
    } else {
        // In box mode goods take the width of the host's box (400 without a box), customers 600
        // and other tables 400.
        const int boxWidth = popupBox ? popupBox->width() : NarrowPanel;
        SetPanelWidth(tableName == Goods ? boxWidth : tableName == Customers ? WidePanel : NarrowPanel);
    }
    BuildColumns();
    EndInit();
}

// Clears first, because AddPickerColumn appends: without it a second InitPicker would show the
// columns twice.
void TFrm_AA_TwoQuery::BuildColumns() {
    cxGDBTV_Q->clearColumns();
    for (const PickerColumn& column : rulesOf(TableName).columns)
        AddPickerColumn(QLatin1String(column.field), QString::fromUtf8(column.caption), ColumnWidth);
}

void TFrm_AA_TwoQuery::AddPickerColumn(const QString& field, const QString& caption, int width) {
    ui::GridColumn column;
    column.field = field;
    column.caption = caption;
    column.systemCaption = caption;
    column.width = width;
    column.readOnly = true;
    if (field == QLatin1String("price")) {
        column.editor = ui::EditorKind::Currency;
        column.displayFormat = NumberDisplayFormat(NumberKind::Price);
    }
    // The configuration is read, extended by one column and set again as a whole, so columns added
    // earlier are kept.
    ui::GridColumnConfig config = cxGDBTV_Q->columnConfig();
    config.columns.append(column);
    cxGDBTV_Q->setColumnConfig(config);
    cxGDBTV_Q->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Stretch shares the whole header width among the columns, so the width given above does not
    // fix what is seen on screen.
    cxGDBTV_Q->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

SqlCondition TFrm_AA_TwoQuery::SearchConditionOf(const QString& text) const {
    return AnyColumnContains(rulesOf(TableName).searched, text);
}

void TFrm_AA_TwoQuery::ApplyPickedRow() {
    if (IsGridMode())
        ApplyToGrid();
    else
        ApplyToBox();
}

// With no row found the key becomes 0 and the text depends on autosave_billboxdata. Typing "ABC"
// without a match hands over "ABC" and 0 when it is on, but an empty text and 0 when it is off or
// when the list is one of staff.
void TFrm_AA_TwoQuery::ApplyToBox() {
    QString text;
    // Customers and staff replace this with the key field of the row; for other tables the key
    // picked by the frame stands.
    qint64 key = PickedKey;
    if (FDM_Pop.isEmpty()) {
        key = 0;
        if (TableName != Staff && TableName != StaffView && autosave_billboxdata) {
            text = Edit1->text();
            // A customer that was merely typed has no record, so the pricing of the customer
            // picked before must not go on applying.
            if (TableName == Customers && Pricing)
                *Pricing = CustomerPricing();
        }
    } else {
        text = fieldText(FDM_Pop, QStringLiteral("name"));
        if (TableName == Customers) {
            key = FDM_Pop.integer(QStringLiteral("companyid"));
            setLinkText(LinkContact, FDM_Pop, "linkman");
            setLinkText(LinkPhone, FDM_Pop, "phone");
            setLinkText(LinkAddress, FDM_Pop, "adr");
            if (Pricing)
                *Pricing = pricingOf(FDM_Pop);
        } else if (TableName == Staff) {
            key = FDM_Pop.integer(QStringLiteral("staffid"));
        }
    }
    PickedText = text;
    PickedKey = key;
    HandToBox(text, key);
}

// The row is changed between EditTargetRow and PostTargetRow; an exception on the way cancels the
// edit. GoOnInGrid runs in each case, also when there is no active table or nothing was written.
void TFrm_AA_TwoQuery::ApplyToGrid() {
    if (TargetDataSet && TargetDataSet->isActive()) {
        try {
            if (FDM_Pop.isEmpty()) {
                // A goods code that was not found is kept as typed with goodsid 0. With the
                // setting off, or for another table, the row stays untouched.
                if (autosave_billboxdata && TableName == Goods) {
                    EditTargetRow();
                    TargetDataSet->setValue(QStringLiteral("goodsid"), 0);
                    TargetDataSet->setValue(QStringLiteral("tablecode"), Edit1->text());
                    PostTargetRow();
                }
            } else {
                EditTargetRow();
                if (TableName == Customers) {
                    TargetDataSet->setValue(QStringLiteral("companyid"),
                                            FDM_Pop.integer(QStringLiteral("companyid")));
                    TargetDataSet->setValue(TargetField, FDM_Pop.text(QStringLiteral("name")));
                } else if (TableName == Goods) {
                    // The tag of PopupBox is the customer key of the note, 0 without a box. A host
                    // that set no Pricing or Settings gets the default pricing and the
                    // program-wide tax rate.
                    PutGoodsOnNoteRow(*TargetDataSet, FDM_Pop, Pricing ? *Pricing : CustomerPricing(),
                                      Settings ? Settings->taxrate : taxrate, PopupBox ? PopupBox->tag() : 0);
                }
                PostTargetRow();
            }
        } catch (const std::exception&) {
            TargetDataSet->cancel();
        }
    }
    GoOnInGrid();
}

// The right is checked before the editor opens, and the typed search text is passed along to it.
void TFrm_AA_TwoQuery::SpBtAddClick() {
    const QString right = rulesOf(TableName).addRight;
    if (right.isEmpty())
        return;
    if (!HasRight(right)) {
        ShowInfo(RefusalTextForCode(right, RefusalPath::BaseData));
        return;
    }
    OpenAddEditor({this, cxGDBTV_Q, Edit1->text(), TableName, {}, {}, {}, {}});
}
