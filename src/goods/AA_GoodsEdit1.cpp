#include "goods/AA_GoodsEdit1.h"

#include "core/AppGlobals.h"
#include "core/DatasetRoutines.h"
#include "core/LoadQuery.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/Messages.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/FixedDialog.h"
#include "platform/ui/GridView.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/PopupEdit.h"
#include "shell/AA_OneQuery.h"
#include "shell/AA_TwoQuery.h"
#include "shell/CategoryTree.h"
#include "shell/FlatButton.h"
#include "shell/GridRoutines.h"
#include "shell/TableCopy.h"
#include "shell/lists/CategoryPopup.h"
#include "shell/lists/EditorBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString GridName = QStringLiteral("产品目录主项");
const QString PopupHint = QStringLiteral("下拉选择或双击删除");

QLabel* newLabel(QWidget* parent, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLabel* newLabel(QWidget* parent, const char* name, const char* caption) {
    QLabel* label = newLabel(parent, QString::fromUtf8(caption));
    label->setObjectName(QLatin1String(name));
    return label;
}

QLineEdit* newEdit(QWidget* parent, const QString& name, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

ui::PopupEdit* newPopupBox(QWidget* parent, const char* name) {
    auto* box = new ui::PopupEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setPlaceholderText(PopupHint);
    box->setClearOnDoubleClick(true);
    return box;
}

ui::NumberEdit* newNumber(QWidget* parent, const QString& name, NumberKind kind) {
    auto* edit = new ui::NumberEdit(parent);
    edit->setObjectName(name);
    ApplyNumberFormatToEdit(kind, edit);
    return edit;
}

// Label and box pairs, `perRow` pairs a row.
void addPairs(QGridLayout* grid, const QList<std::pair<QLabel*, QWidget*>>& pairs, int perRow) {
    for (int i = 0; i < pairs.size(); ++i) {
        grid->addWidget(pairs[i].first, i / perRow, (i % perRow) * 2);
        grid->addWidget(pairs[i].second, i / perRow, (i % perRow) * 2 + 1);
    }
}

// The eight code-list boxes: goods column, table and key.
struct CodeList {
    const char* box;
    const char* caption;
    const char* column;
    const char* table;
    const char* key;
};
constexpr CodeList CodeLists[] = {
    {"Box_Texture", "材质：", "texture_name", "aa_texture", "textureid"},
    {"Box_Parea", "产地：", "parea_name", "aa_parea", "pareaid"},
    {"Box_Unit", "单位：", "unit_name", "aa_unit", "unitid"},
    {"Box_Brand", "品牌：", "brand_name", "aa_brand", "brandid"},
    {"Box_Color", "颜色：", "color_name", "aa_color", "colorid"},
    {"Box_Store", "存放仓库：", "store_name", "aa_store", "storeid"},
    {"Box_Packingtype", "包装方式：", "packingtype_name", "aa_packingtype", "packingtypeid"},
    {"Box_Approvalno", "批准文号：", "approvalno_name", "aa_approvalno", "approvalnoid"}};

// The columns of the customer-price grid.
ui::GridColumnConfig priceColumns() {
    ui::GridColumnConfig config;
    ui::GridColumn customer;
    customer.field = QStringLiteral("by_companyname");
    customer.systemCaption = customer.caption = QStringLiteral("客户名称");
    customer.width = 240;
    customer.editor = ui::EditorKind::Popup;
    customer.popupControl = 1;
    ui::GridColumn price;
    price.field = QStringLiteral("price");
    price.systemCaption = price.caption = QStringLiteral("单价");
    price.width = 120;
    price.order = 1;
    price.editor = ui::EditorKind::Currency;
    price.decimals = 10;
    price.displayFormat = QStringLiteral("#.##########");
    ui::GridColumn remark;
    remark.field = QStringLiteral("remark");
    remark.systemCaption = remark.caption = QStringLiteral("备注");
    remark.width = 240;
    remark.order = 2;
    config.columns = {customer, price, remark};
    return config;
}

bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

TFrm_AA_GoodsEdit1::TFrm_AA_GoodsEdit1(QWidget* owner)
    : TMasterEditFrame("008", QStringLiteral("goodsid"), owner), Panel_Top(new QWidget(this)),
      Label1(newLabel(Panel_Top, "Label1", "产品名称：")), Edit1(newEdit(Panel_Top, "Edit1", 200)),
      Label2(newLabel(Panel_Top, "Label2", "助记码：")), Edit2(newEdit(Panel_Top, "Edit2", 200)),
      Label3(newLabel(Panel_Top, "Label3", "产品编号：")), Edit3(newEdit(Panel_Top, "Edit3", 50)),
      Label4(newLabel(Panel_Top, "Label4", "规格型号：")), Edit4(newEdit(Panel_Top, "Edit4", 100)),
      PageControl1(new QTabWidget(this)), TabSheet1(new QWidget), TabSheet2(new QWidget),
      TabSheet3(new QWidget), AID_Tree(new ui::ActivityIndicator(Panel_Right)),
      AID_Price(new ui::ActivityIndicator(Panel_Right)), PL_TreeView(new QWidget(this)),
      TreeView1(new QTreeWidget(PL_TreeView)), SpBtClear(NewFlatButton(PL_TreeView, "SpBtClear", "清空数据")),
      SpBtClose(NewFlatButton(PL_TreeView, "SpBtClose", "退出")), PL_OneQuery(new QWidget(this)),
      Frm_AA_OneQuery1(new TFrm_AA_OneQuery(PL_OneQuery)), PL_TwoQuery(new QWidget(this)),
      Frm_AA_TwoQuery1(new TFrm_AA_TwoQuery(PL_TwoQuery)) {
    setObjectName(QStringLiteral("Frm_AA_GoodsEdit1"));
    setWindowTitle(QStringLiteral("产品资料"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(9);
    setFont(tahoma);
    Edit3->setPlaceholderText(QStringLiteral("产品编号为空，保存新增时系统自动编号"));
    m_textBoxes = {{"name", Edit1}, {"namecode", Edit2}, {"tablecode", Edit3}, {"goodsmodal", Edit4}};

    auto* top = new QGridLayout(Panel_Top);
    top->setContentsMargins(0, 0, 0, 0);
    addPairs(top, {{Label1, Edit1}, {Label2, Edit2}, {Label3, Edit3}, {Label4, Edit4}}, 2);
    buildBasicPage();
    buildParameterPage();
    buildPricePage();
    PageControl1->addTab(TabSheet1, QStringLiteral("基本信息"));
    PageControl1->addTab(TabSheet2, QStringLiteral("参数信息"));
    PageControl1->addTab(TabSheet3, QStringLiteral("客户价格"));
    PageControl1->setCurrentWidget(TabSheet1);

    auto* right = static_cast<QVBoxLayout*>(Panel_Right->layout());
    right->addWidget(AID_Tree, 0, Qt::AlignHCenter);
    right->addWidget(AID_Price, 0, Qt::AlignHCenter);
    AID_Tree->hide();
    AID_Price->hide();
    auto* left = new QVBoxLayout;
    left->addWidget(Panel_Top);
    left->addWidget(PageControl1, 1);
    auto* root = new QHBoxLayout(this);
    root->addLayout(left, 1);
    root->addWidget(Panel_Right);
    buildPopups();

    connect(Edit1, &QLineEdit::editingFinished, this, &TFrm_AA_GoodsEdit1::Edit1Exit);
    connect(Edit2, &QLineEdit::editingFinished, this, &TFrm_AA_GoodsEdit1::Edit2Exit);
    ui::makeFixedDialog(this, {844, 521});
}

void TFrm_AA_GoodsEdit1::buildBasicPage() {
    QWidget* p = TabSheet1;
    Edit5 = newEdit(p, "Edit5", 50);
    Box_Goodstype = newPopupBox(p, "Box_Goodstype");
    QList<std::pair<QLabel*, QWidget*>> pairs = {{newLabel(p, "Label5", "原厂编号："), Edit5},
                                                 {newLabel(p, "Label6", "类别："), Box_Goodstype}};
    m_textBoxes.append({"providerno", Edit5});
    QList<ui::PopupEdit*> lists;
    for (const CodeList& l : CodeLists) {
        ui::PopupEdit* box = newPopupBox(p, l.box);
        lists << box;
        pairs.append({newLabel(p, QString::fromUtf8(l.caption)), box});
        m_textBoxes.append({QLatin1String(l.column), box});
    }
    Box_Texture = lists[0];
    Box_Parea = lists[1];
    Box_Unit = lists[2];
    Box_Brand = lists[3];
    Box_Color = lists[4];
    Box_Store = lists[5];
    Box_Packingtype = lists[6];
    Box_Approvalno = lists[7];
    Edit6 = newEdit(p, "Edit6", 50);
    pairs.append({newLabel(p, "保质期："), Edit6});
    m_textBoxes.append({"pdays", Edit6});
    const std::pair<const char*, const char*> prices[] = {{"Edit10", "price"},  {"Edit8", "price2"},
                                                          {"Edit9", "price3"},  {"Edit11", "price4"},
                                                          {"Edit12", "price5"}, {"Edit13", "price6"}};
    QList<ui::NumberEdit*> priceBoxes;
    for (int i = 0; i < 6; ++i) {
        ui::NumberEdit* box = newNumber(p, QLatin1String(prices[i].first), NumberKind::Price);
        priceBoxes << box;
        pairs.append({newLabel(p, QStringLiteral("单价%1：").arg(i + 1)), box});
        m_numberBoxes.append({QLatin1String(prices[i].second), box});
    }
    Edit10 = priceBoxes[0];
    Edit8 = priceBoxes[1];
    Edit9 = priceBoxes[2];
    Edit11 = priceBoxes[3];
    Edit12 = priceBoxes[4];
    Edit13 = priceBoxes[5];
    // The cost price has only the price display format: it takes the places the column keeps.
    Edit14 = new ui::NumberEdit(p);
    Edit14->setObjectName(QStringLiteral("Edit14"));
    ApplyDisplayFormatToEdit(NumberKind::Price, Edit14);
    Edit14->setStyleSheet(QStringLiteral("QDoubleSpinBox { font-weight: bold; color: #9A35FF; }"));
    Edit_K = newNumber(p, "Edit_K", NumberKind::Quantity);
    Edit_G = newNumber(p, "Edit_G", NumberKind::Quantity);
    Edit15 = newNumber(p, "Edit15", NumberKind::Quantity);
    pairs.append({newLabel(p, "成本价："), Edit14});
    pairs.append({newLabel(p, "宽："), Edit_K});
    pairs.append({newLabel(p, "高："), Edit_G});
    pairs.append({newLabel(p, "单重："), Edit15});
    m_numberBoxes.append({"costprice", Edit14});
    m_numberBoxes.append({"width", Edit_K});
    m_numberBoxes.append({"height", Edit_G});
    m_numberBoxes.append({"weight", Edit15});
    Edit7 = newEdit(p, "Edit7", 50);
    pairs.append({newLabel(p, "条码："), Edit7});
    m_textBoxes.append({"barcode", Edit7});
    for (int i = 0; i < 6; ++i) {
        QLineEdit* box = newEdit(p, QStringLiteral("Edit%1").arg(16 + i), 50);
        Edit16to21 << box;
        pairs.append({newLabel(p, QStringLiteral("自定义%1：").arg(i + 1)), box});
        m_textBoxes.append({QStringLiteral("suserdef%1").arg(i + 1), box});
    }
    Memo1 = new ui::MemoEdit(p);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaxLength(255);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CheckBox1 = new QCheckBox(QStringLiteral("停用标志："), p);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setLayoutDirection(Qt::RightToLeft);
    LB_UpdateLog = new QLabel(p);
    LB_UpdateLog->setObjectName(QStringLiteral("LB_UpdateLog"));
    LB_UpdateLog->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LB_UpdateLog->setStyleSheet(QStringLiteral("color: gray"));

    auto* page = new QGridLayout(p);
    page->setVerticalSpacing(4);
    addPairs(page, pairs, 3);
    const int memoRow = page->rowCount();
    page->addWidget(newLabel(p, "备注："), memoRow, 0, Qt::AlignRight | Qt::AlignTop);
    page->addWidget(Memo1, memoRow, 1, 2, 5);
    page->addWidget(CheckBox1, memoRow + 2, 0, 1, 2, Qt::AlignLeft);
    page->addWidget(LB_UpdateLog, memoRow + 2, 2, 1, 4);
    page->setRowStretch(memoRow + 1, 1);
}

void TFrm_AA_GoodsEdit1::buildParameterPage() {
    QList<std::pair<QLabel*, QWidget*>> pairs;
    for (int i = 1; i <= 15; ++i) {
        ui::NumberEdit* box = newNumber(TabSheet2, QStringLiteral("F_Edit%1").arg(i), NumberKind::Quantity);
        F_Edits << box;
        pairs.append({newLabel(TabSheet2, QStringLiteral("参数%1：").arg(i)), box});
        m_numberBoxes.append({QStringLiteral("fuserdef%1").arg(i), box});
    }
    auto* page = new QGridLayout(TabSheet2);
    addPairs(page, pairs, 3);
    page->setRowStretch(page->rowCount(), 1);
}

void TFrm_AA_GoodsEdit1::buildPricePage() {
    SpeedButton1 = NewFlatButton(TabSheet3, "SpeedButton1", "添加(&I)");
    SpeedButton3 = NewFlatButton(TabSheet3, "SpeedButton3", "删除(&D)");
    cxGDBTV_D1 = new ui::GridView(TabSheet3);
    cxGDBTV_D1->setObjectName(QStringLiteral("cxGDBTV_D1"));
    ApplyGridStyles(cxGDBTV_D1);
    cxGDBTV_D1->setCellStyler(CustomDrawAmountCell);
    cxGDBTV_D1->setEditable(true);
    cxGDBTV_D1->setEnterMovesToNextCell(true);
    cxGDBTV_D1->setTabKeyNavigation(true);
    cxGDBTV_D1->setSortingEnabled(false);
    cxGDBTV_D1->setTable(&FDM_Detail1);
    cxGDBTV_D1->setColumnConfig(priceColumns());
    cxGDBTV_D1->installEventFilter(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton3);
    buttons->addStretch();
    auto* page = new QVBoxLayout(TabSheet3);
    page->addLayout(buttons);
    page->addWidget(cxGDBTV_D1, 1);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrm_AA_GoodsEdit1::SpeedButton1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFrm_AA_GoodsEdit1::SpeedButton3Click);
}

void TFrm_AA_GoodsEdit1::buildPopups() {
    // The category tree.
    ConnectCategoryPopup(Box_Goodstype, {PL_TreeView, TreeView1, SpBtClear, SpBtClose}, Box_Texture, 300,
                         260);

    // The code lists share the one-column picker.
    LayOutPickerPopup(PL_OneQuery, Frm_AA_OneQuery1, 300, 260);
    const QList<ui::PopupEdit*> boxes = {Box_Texture, Box_Parea, Box_Unit,        Box_Brand,
                                         Box_Color,   Box_Store, Box_Packingtype, Box_Approvalno};
    for (int i = 0; i < boxes.size(); ++i) {
        ui::PopupEdit* box = boxes[i];
        box->setPopupPanel(PL_OneQuery);
        connect(
            box, &ui::PopupEdit::initPopup, this,
            [this, box, table = QLatin1String(CodeLists[i].table), key = QLatin1String(CodeLists[i].key)] {
                Frm_AA_OneQuery1->InitPicker(0, nullptr, nullptr, {}, PL_OneQuery, box, table, key,
                                             QStringLiteral("*"), {});
            });
    }

    // The customer cell of the price grid.
    PL_TwoQuery->hide();
    PL_TwoQuery->resize(300, 260);
    auto* twoPanel = new QVBoxLayout(PL_TwoQuery);
    twoPanel->setContentsMargins(0, 0, 0, 0);
    twoPanel->addWidget(Frm_AA_TwoQuery1);
    cxGDBTV_D1->setPopupPanel(1, PL_TwoQuery);
    connect(cxGDBTV_D1, &ui::GridView::popupOpened, this, [this](int, const QString& field, QWidget*) {
        if (field != QLatin1String("by_companyname"))
            return;
        Frm_AA_TwoQuery1->InitPicker(
            1, &FDM_Detail1, cxGDBTV_D1, field, PL_TwoQuery, nullptr, nullptr, nullptr, nullptr, nullptr,
            QStringLiteral("aa_company"), QStringLiteral("companyid"),
            QStringLiteral("companyid,tablecode,name,linkman,phone,adr,disc,useprice"), {});
    });
}

QString TFrm_AA_GoodsEdit1::LabelGridName() const {
    return GridName;
}

QList<QWidget*> TFrm_AA_GoodsEdit1::LabelPanels() const {
    return {Panel_Top, TabSheet1};
}

QList<QWidget*> TFrm_AA_GoodsEdit1::FocusOrder() const {
    QList<QWidget*> order = {Edit1,           Edit2,          Edit3,    Edit4,     Edit5,     Box_Goodstype,
                             Box_Texture,     Box_Parea,      Box_Unit, Box_Brand, Box_Color, Box_Store,
                             Box_Packingtype, Box_Approvalno, Edit6,    Edit10,    Edit8,     Edit9,
                             Edit11,          Edit12,         Edit13,   Edit14,    Edit_K,    Edit_G,
                             Edit15,          Edit7};
    for (QLineEdit* box : Edit16to21)
        order << box;
    for (ui::NumberEdit* box : F_Edits)
        order << box;
    return order;
}

QPushButton* TFrm_AA_GoodsEdit1::FirstSaveButton() const {
    if (BitBtn1->isEnabled() && !BitBtn1->isHidden())
        return BitBtn1;
    return BitBtn2->isEnabled() ? BitBtn2 : BitBtn3;
}

void TFrm_AA_GoodsEdit1::RevealBox(QWidget* box) {
    for (QWidget* page : {TabSheet1, TabSheet2})
        if (page->isAncestorOf(box))
            PageControl1->setCurrentWidget(page);
}

TMasterEditFrame::RecordReader TFrm_AA_GoodsEdit1::RecordLoader() const {
    return LoadGoodsRecord;
}

void TFrm_AA_GoodsEdit1::StartOwnLoads() {
    startTreeLoad();
    startPriceLoad();
}

void TFrm_AA_GoodsEdit1::startTreeLoad() {
    StartWorker(this, [](Worker<TFrm_AA_GoodsEdit1>& w) {
        const auto busy = w.during([](TFrm_AA_GoodsEdit1& e) { e.SetTreeBusy(true); },
                                   [](TFrm_AA_GoodsEdit1& e) { e.SetTreeBusy(false); });
        auto rows = std::make_shared<db::MemTable>();
        LoadQuery(*rows, QueryMode::AllRows, "aa_goodstype", "*", "tablecode asc", 1, {});
        w.sync(&TFrm_AA_GoodsEdit1::ShowCategoryTree, rows);
    });
}

void TFrm_AA_GoodsEdit1::startPriceLoad() {
    StartWorker(this, [key = RecordId](Worker<TFrm_AA_GoodsEdit1>& w) {
        const auto busy = w.during([](TFrm_AA_GoodsEdit1& e) { e.SetPriceBusy(true); },
                                   [](TFrm_AA_GoodsEdit1& e) { e.SetPriceBusy(false); });
        auto rows = std::make_shared<db::MemTable>();
        LoadGoodsPrices(*rows, key);
        w.sync(&TFrm_AA_GoodsEdit1::ShowPrices, rows);
    });
}

void TFrm_AA_GoodsEdit1::SetTreeBusy(bool busy) {
    ShowActivityIndicator(AID_Tree, busy);
}

void TFrm_AA_GoodsEdit1::SetPriceBusy(bool busy) {
    ShowActivityIndicator(AID_Price, busy);
    // The loaded prices replace the grid's rows: no row may be typed before they are there.
    for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton1, SpeedButton3, cxGDBTV_D1})
        w->setEnabled(!busy);
}

void TFrm_AA_GoodsEdit1::ShowCategoryTree(const std::shared_ptr<db::MemTable>& rows) {
    BuildCategoryTree(*rows, true, TreeView1, QStringLiteral("goodstypeid"));
}

void TFrm_AA_GoodsEdit1::ShowPrices(const std::shared_ptr<db::MemTable>& rows) {
    CopyMemTable(*rows, FDM_Detail1);
    if (FDM_Detail1.isActive())
        SetFieldsReadOnly(FDM_Detail1, false);
    KeepEnteredValues(cxGDBTV_D1);
}

void TFrm_AA_GoodsEdit1::ShowGoodsRecord(int mode) {
    if (mode == 0) {
        for (const auto& [column, box] : m_textBoxes)
            box->clear();
        Edit1->setText(PresetName);
        PresetName.clear();
        for (const auto& [column, box] : m_numberBoxes)
            box->setExactValue(0);
        Memo1->setText({});
        CheckBox1->setChecked(false);
        Box_Goodstype->setTag(CategoryId);
        Box_Goodstype->setText(CategoryName);
        LB_UpdateLog->hide();
        return;
    }
    const GoodsValues v = GoodsValuesOf(FDM_Edit1);
    for (const auto& [column, box] : m_textBoxes)
        box->setText(v.text(column));
    for (const auto& [column, box] : m_numberBoxes)
        box->setExactValue(v.number(column));
    for (ui::PopupEdit* box :
         {Box_Texture, Box_Parea, Box_Unit, Box_Brand, Box_Color, Box_Store, Box_Packingtype, Box_Approvalno})
        box->setTag(0);
    const bool stored = FDM_Edit1.isActive() && FDM_Edit1.currentRow() >= 0;
    Box_Goodstype->setTag(v.goodstypeid);
    Box_Goodstype->setText(stored ? FDM_Edit1.text(QStringLiteral("by_goodstype")) : QString());
    Memo1->setText(v.text(QStringLiteral("remark")));
    CheckBox1->setChecked(v.useflag);
    LB_UpdateLog->setText(stored ? FDM_Edit1.text(QStringLiteral("updateop")) + QStringLiteral("最后更新于") +
                                       FDM_Edit1.text(QStringLiteral("updatetime"))
                                 : QString());
    LB_UpdateLog->setVisible(stored);
}

GoodsValues TFrm_AA_GoodsEdit1::BoxValues() const {
    GoodsValues v;
    for (const auto& [column, box] : m_textBoxes)
        v.texts.insert(column, box->text());
    for (const auto& [column, box] : m_numberBoxes)
        v.numbers.insert(column, box->exactValue());
    v.texts.insert(QStringLiteral("remark"), Memo1->text());
    v.goodstypeid = Box_Goodstype->tag();
    v.useflag = CheckBox1->isChecked();
    return v;
}

void TFrm_AA_GoodsEdit1::PostPriceRow() {
    // An open cell writes its text when it loses the focus.
    if (QWidget* focused = QApplication::focusWidget();
        focused && cxGDBTV_D1->viewport()->isAncestorOf(focused))
        cxGDBTV_D1->setFocus(Qt::OtherFocusReason);
    if (FDM_Detail1.isActive() && FDM_Detail1.state() != db::TableState::Browse && !FDM_Detail1.post())
        FDM_Detail1.cancel();
}

bool TFrm_AA_GoodsEdit1::CheckBeforeSave() {
    PostPriceRow();
    for (const auto& [column, box] : m_numberBoxes) {
        box->interpretText();
        if (!ClampedGoodsColumns().contains(column))
            continue;
        const double value = box->exactValue();
        if (const double clamped = ClampedValue(value, amtminus); clamped != value)
            box->changeValue(clamped);
    }
    const QString empty =
        FindEmptyDetailRow(QStringLiteral("客户价格"), FDM_Detail1, QStringLiteral("companyid"));
    if (!empty.isEmpty()) {
        ShowInfo(empty);
        return false;
    }
    return true;
}

TMasterEditFrame::SaveJob TFrm_AA_GoodsEdit1::BuildSave() {
    const SaveStamp stamp{QDateTime::currentDateTime(), CurrentOperatorName};
    const qint64 goodsId = SaveMode == 2 ? RecordId : 0;
    SaveRequest request =
        BuildGoodsSaveRequest(goodsId, BoxValues(), GoodsValuesOf(FDM_Edit1), stamp, FDM_Detail1);
    return [request = std::move(request)](db::MemTable& stored) {
        const GoodsSaveResult result = RunGoodsSaveRequest(request);
        if (result.message.isEmpty())
            LoadGoodsRecord(stored, result.key);
        return result.message;
    };
}

void TFrm_AA_GoodsEdit1::RecordSaved() {
    SavedFlag = 1;
    if (SaveMode != 0 || !FDM_Detail1.isActive())
        return;
    // The next new goods starts without prices: the rows just stored leave the grid and its change log.
    while (!FDM_Detail1.isEmpty()) {
        FDM_Detail1.first();
        FDM_Detail1.remove();
    }
    FDM_Detail1.mergeChangeLog();
}

void TFrm_AA_GoodsEdit1::Edit1Exit() {
    FillInitials(Edit1, Edit2);
}

void TFrm_AA_GoodsEdit1::Edit2Exit() {
    FillInitials(Edit1, Edit2);
}

void TFrm_AA_GoodsEdit1::SpeedButton1Click() {
    if (!FDM_Detail1.isActive())
        return;
    PostPriceRow();
    if (FDM_Detail1.state() != db::TableState::Browse || !FDM_Detail1.append())
        return;
    FDM_Detail1.setValue(QStringLiteral("price"), 0.0);
    if (!FDM_Detail1.post()) {
        FDM_Detail1.cancel();
        return;
    }
    if (cxGDBTV_D1->model()->columnCount() == 0)
        return;
    const QModelIndex first = cxGDBTV_D1->model()->index(FDM_Detail1.rowCount() - 1, 0);
    cxGDBTV_D1->setFocus();
    cxGDBTV_D1->setCurrentIndex(first);
    cxGDBTV_D1->edit(first);
}

void TFrm_AA_GoodsEdit1::SpeedButton3Click() {
    if (!FDM_Detail1.isActive() || FDM_Detail1.isEmpty())
        return;
    if (AskYesNoDefaultNo(QStringLiteral("是否确定删除数据？")))
        FDM_Detail1.remove();
}

bool TFrm_AA_GoodsEdit1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The last box of each tab goes on to the first save button.
        if (isEnter(key) && (watched == Edit16to21.last() || watched == F_Edits.last())) {
            FirstSaveButton()->setFocus(Qt::TabFocusReason);
            return true;
        }
        // Down on the last row appends a row.
        if (watched == cxGDBTV_D1 && key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier &&
            cxGDBTV_D1->currentIndex().row() == FDM_Detail1.rowCount() - 1) {
            SpeedButton1Click();
            return true;
        }
    }
    return TMasterEditFrame::eventFilter(watched, event);
}

bool OpenGoodsEditor(QWidget* owner, ui::GridView* opener, int openMode, const QString& presetName,
                     qint64 presetCategoryId, const QString& presetCategoryName) {
    TFrm_AA_GoodsEdit1 editor(owner);
    editor.OpenMode = openMode;
    editor.OpenerView = opener;
    editor.PresetName = presetName;
    editor.CategoryId = presetCategoryId;
    editor.CategoryName = presetCategoryName;
    if (openMode == 1)
        editor.BitBtn1->hide();
    editor.exec();
    return editor.SavedFlag == 1;
}
