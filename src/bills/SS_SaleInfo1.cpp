/*
 * Builds and runs the editor of one delivery note: header boxes, a grid of rows with its tools,
 * and a bar with totals and buttons. The data lives in a NoteDocument: the boxes write their
 * changes into it, and its headerReset signal fills them again. Grid and document share one row
 * table, whose changes reach the totals through an observer and a timer. Two picker frames serve
 * the popups of all boxes and grid cells and are set up anew when a popup opens. The constructor
 * builds the widgets before it connects them, because the connecting steps use the pointers set by
 * the building steps.
 */
#include "bills/SS_SaleInfo1.h"

#include "core/AppGlobals.h"
#include "core/CapitalAmount.h"
#include "core/ui/EnterMovesFocus.h"
#include "core/ui/Messages.h"
#include "note/NoteDocument.h"
#include "platform/db/MemTable.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/PopupEdit.h"
#include "shell/AA_OneQuery.h"
#include "shell/AA_TwoQuery.h"
#include "shell/FlatButton.h"
#include "shell/GridRoutines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Tells the frame of every change of its rows, so that the totals follow.
class RowsWatch : public db::MemTableObserver {
public:
    explicit RowsWatch(std::function<void()> changed) : m_changed(std::move(changed)) {}
    void beginReset() override {}
    // The begin calls stay silent because the table does not hold the new state yet; the change is
    // told at the end call, when a sum over the rows is right. A cursor move changes no total and
    // is ignored.
    void endReset() override { m_changed(); }
    void beginInsertRow(int) override {}
    void endInsertRow() override { m_changed(); }
    void beginRemoveRow(int) override {}
    void endRemoveRow() override { m_changed(); }
    void rowChanged(int, int) override { m_changed(); }
    void cursorMoved(int) override {}
    void suspended() override {}
    // Resuming counts as a change whatever happened in between, so the totals are right again even
    // if the rows were altered while suspended.
    void resumed() override { m_changed(); }
    void tableDestroyed() override {}

private:
    std::function<void()> m_changed;
};

namespace {

// The caption goes through fromUtf8 because it holds Chinese text; the object name is plain ASCII,
// for which QLatin1String is enough.
QLabel* captionLabel(QWidget* parent, const char* name, const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

template <class Box> Box* namedBox(QWidget* parent, const char* name) {
    auto* box = new Box(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength) {
    auto* edit = namedBox<QLineEdit>(parent, name);
    edit->setMaxLength(maxLength);
    return edit;
}

ui::PopupEdit* popupBox(QWidget* parent, const char* name) {
    auto* box = namedBox<ui::PopupEdit>(parent, name);
    box->setPlaceholderText(QStringLiteral("下拉选择"));
    return box;
}

} // namespace

// Members are initialised in the order the class declares them, not in the order written here, so
// m_note has to be declared ahead of FDM_Detail1 and Pricing, which are taken from it.
TFrm_SS_SaleInfo1::TFrm_SS_SaleInfo1(QWidget* owner)
    : QFrame(owner), m_note(new NoteDocument(this)), FDM_Detail1(m_note->rows()), Pricing(m_note->pricing()) {
    setObjectName(QStringLiteral("Frm_SS_SaleInfo1"));
    BuildPickers();
    BuildHeader();
    BuildRowsArea();
    BuildBottomBar();
    // The grid alone has a stretch factor and so takes the height that the fixed header panel, the
    // tool row and the bottom bar leave over.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Panel1);
    layout->addWidget(Panel7);
    layout->addWidget(cxGDBTV_D1, 1);
    layout->addWidget(Panel8);
    ConnectPickers();
    ConnectKeys();
    ConnectRowMenu();
    BindHeaderBoxes();
    // Collects a burst of row changes into one update: each change starts the same single-shot
    // timer again, and with interval 0 it fires once control is back in the event loop. Fifty rows
    // added in one go thus cost one sum instead of fifty, and no total is computed from inside the
    // table's own notification.
    m_totalsTimer.setSingleShot(true);
    m_totalsTimer.setInterval(0);
    connect(&m_totalsTimer, &QTimer::timeout, this, &TFrm_SS_SaleInfo1::UpdateTotals);
    connect(&m_totalsTimer, &QTimer::timeout, this, &TFrm_SS_SaleInfo1::ShowAmountSources);
    m_rowsWatch = std::make_unique<RowsWatch>([this] { m_totalsTimer.start(); });
    FDM_Detail1.addObserver(m_rowsWatch.get());
    ApplyGridStyles(cxGDBTV_D1);
    cxGDBTV_D1->setCellStyler(CustomDrawAmountCell);
    cxGDBTV_D1->setTable(&FDM_Detail1);
    // The columns a row's amount is computed from come once no cell is typed into.
    connect(cxGDBTV_D1, &ui::GridView::editingEnded, this, &TFrm_SS_SaleInfo1::ShowAmountSources,
            Qt::QueuedConnection);
    StartCaptionLoad();
}

TFrm_SS_SaleInfo1::~TFrm_SS_SaleInfo1() {
    // Grid and observer let go of the row table while it still exists. Qt deletes the child
    // objects, the note and the grid among them, after this body has run and the members are gone;
    // without these two lines the table could still call a deleted observer, or the grid still use
    // a deleted table.
    cxGDBTV_D1->setTable(nullptr);
    FDM_Detail1.removeObserver(m_rowsWatch.get());
}

void TFrm_SS_SaleInfo1::BuildHeader() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(200);
    GridPanel1 = new QWidget(Panel1);
    GridPanel1->setObjectName(QStringLiteral("GridPanel1"));
    auto* outer = new QVBoxLayout(Panel1);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(GridPanel1);

    LB_BillTitle = new QLabel(QStringLiteral("送货单"), GridPanel1);
    LB_BillTitle->setObjectName(QStringLiteral("LB_BillTitle"));
    LB_BillTitle->setAlignment(Qt::AlignCenter);
    QFont title = LB_BillTitle->font();
    title.setPointSize(20);
    title.setBold(true);
    LB_BillTitle->setFont(title);

    Label23 = captionLabel(GridPanel1, "Label23", "开单日期：");
    DateTimePicker1 = namedBox<QDateEdit>(GridPanel1, "DateTimePicker1");
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Label30 = captionLabel(GridPanel1, "Label30", "单据编号：");
    Edit1 = lineEdit(GridPanel1, "Edit1", 50);
    Label31 = captionLabel(GridPanel1, "Label31", "开单人：");
    EditOP = lineEdit(GridPanel1, "EditOP", 50);
    // The operator's name is display only: ShowHeader fills it from the note, and BindHeaderBoxes
    // connects nothing that would write it back.
    EditOP->setReadOnly(true);
    Label1 = captionLabel(GridPanel1, "Label1", "客户名称：");
    Box_Company = namedBox<ui::PopupEdit>(GridPanel1, "Box_Company");
    QFont bold = Box_Company->font();
    bold.setBold(true);
    Box_Company->setFont(bold);
    Box_Company->setStyleSheet(QStringLiteral("color: red;"));
    Label4 = captionLabel(GridPanel1, "Label4", "联系人：");
    Edit5 = lineEdit(GridPanel1, "Edit5", 50);
    Label5 = captionLabel(GridPanel1, "Label5", "联系电话：");
    Edit3 = lineEdit(GridPanel1, "Edit3", 100);
    Label2 = captionLabel(GridPanel1, "Label2", "地址：");
    Edit4 = lineEdit(GridPanel1, "Edit4", 100);
    Label12 = captionLabel(GridPanel1, "Label12", "合同号码：");
    Edit8 = lineEdit(GridPanel1, "Edit8", 50);
    Label13 = captionLabel(GridPanel1, "Label13", "客户订单：");
    Edit9 = lineEdit(GridPanel1, "Edit9", 50);
    Label15 = captionLabel(GridPanel1, "Label15", "发票号码：");
    Edit10 = lineEdit(GridPanel1, "Edit10", 50);
    Label16 = captionLabel(GridPanel1, "Label16", "送货批号：");
    Box_Batchno = popupBox(GridPanel1, "Box_Batchno");
    Label20 = captionLabel(GridPanel1, "Label20", "交货方式：");
    Box_Deliverytype = popupBox(GridPanel1, "Box_Deliverytype");
    Label21 = captionLabel(GridPanel1, "Label21", "送货车号：");
    Box_Carno = popupBox(GridPanel1, "Box_Carno");
    Label3 = captionLabel(GridPanel1, "Label3", "主管：");
    Box_ZG = popupBox(GridPanel1, "Box_ZG");
    Label6 = captionLabel(GridPanel1, "Label6", "会计：");
    Box_KJ = popupBox(GridPanel1, "Box_KJ");
    Label7 = captionLabel(GridPanel1, "Label7", "收款人：");
    Box_SKR = popupBox(GridPanel1, "Box_SKR");
    Label19 = captionLabel(GridPanel1, "Label19", "业务员：");
    Box_YWY = popupBox(GridPanel1, "Box_YWY");
    Label18 = captionLabel(GridPanel1, "Label18", "业务部门：");
    Box_Department = popupBox(GridPanel1, "Box_Department");
    Label8 = captionLabel(GridPanel1, "Label8", "收款方式：");
    Box_SKFS = popupBox(GridPanel1, "Box_SKFS");
    Label9 = captionLabel(GridPanel1, "Label9", "备注：");
    Edit2 = namedBox<QComboBox>(GridPanel1, "Edit2");
    // This has to come before lineEdit() is used below and in HeaderBoxes: a combo box has a line
    // edit only while it is editable. NoInsert keeps Enter from adding the typed remark to the
    // drop-down list.
    Edit2->setEditable(true);
    Edit2->setInsertPolicy(QComboBox::NoInsert);
    Edit2->lineEdit()->setMaxLength(255);

    // Eight columns of caption and box; the title takes the first two columns of the first two rows.
    auto* grid = new QGridLayout(GridPanel1);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    grid->addWidget(LB_BillTitle, 0, 0, 2, 2);
    // The order of this list is the order on screen, left to right and row by row. m_enterOrder
    // below repeats it for the Enter key, so a box added or moved here has to be added or moved
    // there too.
    const QList<std::pair<QLabel*, QWidget*>> cells = {{Label23, DateTimePicker1},
                                                       {Label30, Edit1},
                                                       {Label31, EditOP},
                                                       {Label1, Box_Company},
                                                       {Label4, Edit5},
                                                       {Label5, Edit3},
                                                       {Label2, Edit4},
                                                       {Label12, Edit8},
                                                       {Label13, Edit9},
                                                       {Label15, Edit10},
                                                       {Label16, Box_Batchno},
                                                       {Label20, Box_Deliverytype},
                                                       {Label21, Box_Carno},
                                                       {Label3, Box_ZG},
                                                       {Label6, Box_KJ},
                                                       {Label7, Box_SKR},
                                                       {Label19, Box_YWY},
                                                       {Label18, Box_Department},
                                                       {Label8, Box_SKFS}};
    int row = 0;
    int column = 2;
    for (const auto& [label, box] : cells) {
        grid->addWidget(label, row, column);
        grid->addWidget(box, row, column + 1);
        column += 2;
        if (column == 8) {
            // Here row is still the row just filled. After row 0 the next one starts at column 2
            // again, beside the title; after row 1 the title is passed and rows start at column 0.
            // So rows 0 and 1 take three pairs and the later ones four.
            column = row < 1 ? 2 : 0;
            ++row;
        }
    }
    // The 19 pairs fill 3 + 3 + 4 + 4 + 4 places and one more in row 5, so the loop ends with row
    // 5, column 2. The remark caption goes there and its box covers columns 3 to 5. With another
    // number of pairs the remark moves along, but it needs four free columns in its row.
    grid->addWidget(Label9, row, column);
    grid->addWidget(Edit2, row, column + 1, 1, 3);
    // The odd columns hold the boxes: they share the spare width, while the captions keep the
    // width of their text.
    for (int c = 1; c < 8; c += 2)
        grid->setColumnStretch(c, 1);

    m_enterOrder = {DateTimePicker1, Edit1,  EditOP, Box_Company, Edit5,       Edit3,
                    Edit4,           Edit8,  Edit9,  Edit10,      Box_Batchno, Box_Deliverytype,
                    Box_Carno,       Box_ZG, Box_KJ, Box_SKR,     Box_YWY,     Box_Department,
                    Box_SKFS,        Edit2};
}

void TFrm_SS_SaleInfo1::BuildRowsArea() {
    Panel7 = new QWidget(this);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    SpBtAdd = NewFlatButton(Panel7, "SpBtAdd", "添加(&A)");
    SpBtDelete = NewFlatButton(Panel7, "SpBtDelete", "删除(&D)");
    SpdOperator = NewFlatButton(Panel7, "SpdOperator", "其它操作");
    LB_Hint = new QLabel(QStringLiteral("提示：表格中的产品字段可以自定义配置"), Panel7);
    LB_Hint->setObjectName(QStringLiteral("LB_Hint"));
    LB_Hint->setToolTip(QStringLiteral("点我进行配置"));
    LB_Hint->hide();
    Label10 = new QLabel(QStringLiteral("自定义参数、计算金额配置说明"), Panel7);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->setToolTip(QStringLiteral("点我查看"));
    Panel2 = new QWidget(Panel7);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    SpdSelTradeFlag = NewFlatButton(Panel2, "SpdSelTradeFlag", "选择行业模板");
    SpdSelTradeFlag->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    AID_Label = new ui::ActivityIndicator(Panel2);
    AID_Label->setObjectName(QStringLiteral("AID_Label"));
    AID_Label->hide();
    AID_Cmmon = new ui::ActivityIndicator(Panel2);
    AID_Cmmon->setObjectName(QStringLiteral("AID_Cmmon"));
    AID_Cmmon->hide();
    auto* right = new QHBoxLayout(Panel2);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(AID_Label);
    right->addWidget(AID_Cmmon);
    right->addWidget(SpdSelTradeFlag);
    auto* tools = new QHBoxLayout(Panel7);
    tools->setContentsMargins(0, 0, 0, 0);
    // The element type is spelled out because the pointers are of different widget types, from
    // which a plain braced list could not deduce one.
    for (QWidget* w : std::initializer_list<QWidget*>{SpBtAdd, SpBtDelete, SpdOperator, LB_Hint, Label10})
        tools->addWidget(w);
    tools->addStretch();
    tools->addWidget(Panel2);

    cxGDBTV_D1 = new ui::GridView(this);
    cxGDBTV_D1->setObjectName(QStringLiteral("cxGDBTV_D1"));
    cxGDBTV_D1->setEditable(true);
    cxGDBTV_D1->setEnterMovesToNextCell(true);
    cxGDBTV_D1->setTabKeyNavigation(true);
    // Rows have to stay in table order: AddRowAndEdit and eventFilter use a row number of the
    // table directly as a row of the grid's model.
    cxGDBTV_D1->setSortingEnabled(false);
    // Without this policy the grid would not emit customContextMenuRequested, to which the row
    // menu is connected below.
    cxGDBTV_D1->setContextMenuPolicy(Qt::CustomContextMenu);

    DetailPop1 = new QMenu(this);
    DetailPop1->setObjectName(QStringLiteral("DetailPop1"));
    const std::pair<const char*, const char*> items[] = {{"N1", "表格列配置"},
                                                         {"N12", "产品历史价格"},
                                                         {"N2", nullptr},
                                                         {"N3", "新增一行"},
                                                         {"N4", "插入一行"},
                                                         {"N5", "删除一行"},
                                                         {"N13", "删除全部行"},
                                                         {"N6", nullptr},
                                                         {"N11", "批量选择产品"},
                                                         {"N10", "扫描编号条码"},
                                                         {"N9", nullptr},
                                                         {"N7", "导出明细到文件"},
                                                         {"N8", "导出发货信息到粘贴板"}};
    // An entry without a caption becomes a separator. SetLocked finds the actions again by these
    // object names and skips a name it does not find, so an entry renamed here alone would stay
    // enabled on a locked note.
    for (const auto& [name, caption] : items) {
        QAction* a = caption ? DetailPop1->addAction(QString::fromUtf8(caption)) : DetailPop1->addSeparator();
        a->setObjectName(QLatin1String(name));
    }
    PopSelTradeFlag = new QMenu(this);
    PopSelTradeFlag->setObjectName(QStringLiteral("PopSelTradeFlag"));
    const std::pair<const char*, const char*> trades[] = {
        {"N14", "通用行业"},         {"N21", "医药行业"}, {"N15", "食品行业"},
        {"N16", "钢材行业"},         {"N24", "瓷砖行业"}, {"N25", "地板行业"},
        {"N18", "建筑行业"},         {"N20", "纺织行业"}, {"N19", "服装鞋帽行业"},
        {"N17", "广告玻璃门窗行业"}, {"N22", nullptr},    {"N23", "更多行业可自定义模板..."}};
    for (const auto& [name, caption] : trades) {
        QAction* a = caption ? PopSelTradeFlag->addAction(QString::fromUtf8(caption))
                             : PopSelTradeFlag->addSeparator();
        a->setObjectName(QLatin1String(name));
    }
    // A scroll area reports the position in viewport coordinates, so it is the viewport that maps
    // it to the screen; mapped from the grid itself, the menu would be off by the height of the
    // column headings.
    connect(cxGDBTV_D1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { DetailPop1->popup(cxGDBTV_D1->viewport()->mapToGlobal(at)); });
    connect(SpdSelTradeFlag, &QToolButton::clicked, this, [this] {
        // The point (0, height) is the button's lower left corner, so the menu drops down right
        // below the button.
        PopSelTradeFlag->popup(SpdSelTradeFlag->mapToGlobal(QPoint(0, SpdSelTradeFlag->height())));
    });
    connect(SpBtAdd, &QToolButton::clicked, this, &TFrm_SS_SaleInfo1::SpBtAddClick);
    connect(SpBtDelete, &QToolButton::clicked, this, &TFrm_SS_SaleInfo1::SpBtDeleteClick);
}

void TFrm_SS_SaleInfo1::BuildBottomBar() {
    Panel8 = new QWidget(this);
    Panel8->setObjectName(QStringLiteral("Panel8"));
    Label29 = new QLabel(QStringLiteral("打印样式："), Panel8);
    Label29->setObjectName(QStringLiteral("Label29"));
    BoxPrintStyle = namedBox<QComboBox>(Panel8, "BoxPrintStyle");
    BoxPrintStyle->setMaxVisibleItems(50);
    LB_Totals = new QLabel(Panel8);
    LB_Totals->setObjectName(QStringLiteral("LB_Totals"));
    QFont bold = LB_Totals->font();
    bold.setBold(true);
    LB_Totals->setFont(bold);
    Panel9 = new QWidget(Panel8);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    CheckBox1 = new QCheckBox(QStringLiteral("打印单据"), Panel9);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    BitBtn4 = new QPushButton(QStringLiteral("新单(&N)"), Panel9);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn1 = new QPushButton(QStringLiteral("保存(&S)"), Panel9);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn3 = new QPushButton(QStringLiteral("退出(&C)"), Panel9);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    // In a dialog an auto-default button is pressed by Enter, the key that moves from box to box
    // in this frame; switching it off keeps Enter from saving or closing by accident.
    for (QPushButton* b : {BitBtn4, BitBtn1, BitBtn3})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout(Panel9);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, BitBtn4, BitBtn1, BitBtn3})
        buttons->addWidget(w);
    auto* bar = new QHBoxLayout(Panel8);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(Label29);
    bar->addWidget(BoxPrintStyle);
    bar->addSpacing(12);
    bar->addWidget(LB_Totals, 1);
    bar->addWidget(Panel9);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_SS_SaleInfo1::BitBtn1Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrm_SS_SaleInfo1::BitBtn4Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrm_SS_SaleInfo1::BitBtn3Click);
}

// Makes just the two hidden panels, so that ConnectPickers can hand them to the boxes. Their empty
// layouts wait for the picker frames, which TwoQuery and OneQuery add on first use and which then
// fill the panel.
void TFrm_SS_SaleInfo1::BuildPickers() {
    PL_TwoQuery = new QWidget(this);
    PL_TwoQuery->setObjectName(QStringLiteral("PL_TwoQuery"));
    PL_OneQuery = new QWidget(this);
    PL_OneQuery->setObjectName(QStringLiteral("PL_OneQuery"));
    for (QWidget* panel : {PL_TwoQuery, PL_OneQuery}) {
        panel->resize(300, 260);
        panel->hide();
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
    }
}

// The pickers are made when their panel first opens: a note is often entered without some of them.
TFrm_AA_TwoQuery* TFrm_SS_SaleInfo1::TwoQuery() {
    if (!Frm_AA_TwoQuery1) {
        Frm_AA_TwoQuery1 = new TFrm_AA_TwoQuery(PL_TwoQuery);
        // The picker gets the addresses of the note's own pricing and settings. They are set once,
        // when the picker is made, so both objects have to stay in place for as long as the picker
        // lives.
        Frm_AA_TwoQuery1->Pricing = &m_note->pricing();
        Frm_AA_TwoQuery1->Settings = &m_note->settings();
        PL_TwoQuery->layout()->addWidget(Frm_AA_TwoQuery1);
    }
    return Frm_AA_TwoQuery1;
}

TFrm_AA_OneQuery* TFrm_SS_SaleInfo1::OneQuery() {
    if (!Frm_AA_OneQuery1) {
        Frm_AA_OneQuery1 = new TFrm_AA_OneQuery(PL_OneQuery);
        PL_OneQuery->layout()->addWidget(Frm_AA_OneQuery1);
    }
    return Frm_AA_OneQuery1;
}

// Ties the popups to the two shared pickers. As one picker serves many boxes, each popup first
// tells it the table, key column, columns, condition and target; skipping that would leave the
// list of the box opened before. TwoQuery serves customers, staff and goods, OneQuery the code
// lists. The first argument goes with the target: 0 for a header box, with no table or grid, and 1
// for a grid cell, with the row table, the grid and the field.
void TFrm_SS_SaleInfo1::ConnectPickers() {
    Box_Company->setPopupPanel(PL_TwoQuery);
    connect(Box_Company, &ui::PopupEdit::initPopup, this, [this] {
        if (input_companyname)
            return;
        TwoQuery()->InitPicker(0, nullptr, nullptr, {}, PL_TwoQuery, Box_Company, Edit5, Edit3, Edit4,
                               Box_Department, QStringLiteral("aa_company"), QStringLiteral("companyid"),
                               QStringLiteral("*"), {});
    });
    struct StaffBox {
        ui::PopupEdit* box;
        const char* flag;
    };
    // The four staff boxes read the same table and columns and differ in the flag condition alone:
    // Box_ZG asks for zg_flag=1, Box_YWY for ywy_flag=1.
    for (const StaffBox& s : {StaffBox{Box_ZG, "zg_flag=1"}, StaffBox{Box_KJ, "kj_flag=1"},
                              StaffBox{Box_SKR, "sk_flag=1"}, StaffBox{Box_YWY, "ywy_flag=1"}}) {
        s.box->setPopupPanel(PL_TwoQuery);
        // The lambda holds its own copies of the box pointer and the flag, because s is gone by
        // the time the popup opens.
        connect(
            s.box, &ui::PopupEdit::initPopup, this, [this, box = s.box, flag = QString::fromLatin1(s.flag)] {
                TwoQuery()->InitPicker(0, nullptr, nullptr, {}, PL_TwoQuery, box, Edit5, Edit3, Edit4,
                                       Box_Department, QStringLiteral("aa_staff"), QStringLiteral("staffid"),
                                       QStringLiteral("staffid,tablecode,name,namecode,department_name"),
                                       SqlText(flag));
            });
    }
    struct ListBox {
        ui::PopupEdit* box;
        const char* table;
        const char* key;
    };
    // Same pattern for the code lists: a further box needs one more entry with its table and key
    // column. No condition is passed, unlike for the staff boxes.
    for (const ListBox& l :
         {ListBox{Box_Batchno, "aa_batchno", "batchnoid"},
          ListBox{Box_Deliverytype, "aa_deliverytype", "deliverytypeid"},
          ListBox{Box_Carno, "aa_carno", "carnoid"}, ListBox{Box_SKFS, "aa_chargetype", "chargetypeid"},
          ListBox{Box_Department, "aa_department", "departmentid"}}) {
        l.box->setPopupPanel(PL_OneQuery);
        connect(l.box, &ui::PopupEdit::initPopup, this,
                [this, box = l.box, table = QString::fromLatin1(l.table), key = QString::fromLatin1(l.key)] {
                    OneQuery()->InitPicker(0, nullptr, nullptr, {}, PL_OneQuery, box, table, key,
                                           QStringLiteral("*"), {});
                });
    }
    cxGDBTV_D1->setPopupPanel(0, PL_OneQuery);
    cxGDBTV_D1->setPopupPanel(1, PL_TwoQuery);
    // The field decides which picker is set up, not the panel that the grid reports: tablecode
    // takes the goods picker, the eight fields listed here a code list, and any other field leaves
    // both pickers as they are. The hash is static, so it is built on the first popup and shared
    // from then on.
    connect(cxGDBTV_D1, &ui::GridView::popupOpened, this, [this](int, const QString& field, QWidget*) {
        static const QHash<QString, std::pair<QString, QString>> lists = {
            {"texture_name", {"aa_texture", "textureid"}},
            {"parea_name", {"aa_parea", "pareaid"}},
            {"unit_name", {"aa_unit", "unitid"}},
            {"brand_name", {"aa_brand", "brandid"}},
            {"color_name", {"aa_color", "colorid"}},
            {"store_name", {"aa_store", "storeid"}},
            {"packingtype_name", {"aa_packingtype", "packingtypeid"}},
            {"approvalno_name", {"aa_approvalno", "approvalnoid"}}};
        if (field.compare(QStringLiteral("tablecode"), Qt::CaseInsensitive) == 0) {
            TwoQuery()->InitPicker(1, &FDM_Detail1, cxGDBTV_D1, QStringLiteral("tablecode"), PL_TwoQuery,
                                   Box_Company, nullptr, nullptr, nullptr, nullptr,
                                   QStringLiteral("aa_goods"), QStringLiteral("goodsid"), QStringLiteral("*"),
                                   {});
            return;
        }
        // The lookup uses the lower-case field name, so keys added to the list must be in lower
        // case. The picker then gets the key's spelling, whatever case the grid column uses.
        const auto it = lists.constFind(field.toLower());
        if (it != lists.cend())
            OneQuery()->InitPicker(1, &FDM_Detail1, cxGDBTV_D1, it.key(), PL_OneQuery, nullptr, it->first,
                                   it->second, QStringLiteral("*"), {});
    });
}

void TFrm_SS_SaleInfo1::ConnectKeys() {
    // Qt asks the event filter installed last first. The frame's own filters are therefore
    // installed after this call, so that Enter in the remark box reaches eventFilter ahead of any
    // filter set up here and goes to the buttons.
    EnterMovesFocus(m_enterOrder);
    // Keys reach the remark box itself or, typed into it, its line edit.
    Edit2->installEventFilter(this);
    Edit2->lineEdit()->installEventFilter(this);
    cxGDBTV_D1->installEventFilter(this);
    // The print-style box follows the customer box's width (FrameResize).
    Box_Company->installEventFilter(this);
}

void TFrm_SS_SaleInfo1::FrameResize() {
    BoxPrintStyle->setFixedWidth(Box_Company->width());
}

// Sorts the events of the watched widgets: first the customer box's resize, then left clicks on
// the two labels, then keys in the grid and the remark box. Returning true ends the event here;
// returning false lets the widget handle it as usual, so every key not named below keeps its
// normal effect.
bool TFrm_SS_SaleInfo1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Box_Company && event->type() == QEvent::Resize) {
        FrameResize();
        return QFrame::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The windows they open run after the click has been handled.
        if (watched == Label10) {
            QTimer::singleShot(0, this, &TFrm_SS_SaleInfo1::Label10Click);
            return true;
        }
        if (watched == LB_Hint) {
            QTimer::singleShot(0, this, &TFrm_SS_SaleInfo1::LB_HintClick);
            return true;
        }
    }
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == cxGDBTV_D1) {
        // Down on the last row appends a row, as the grid's own append does.
        const bool lastRow =
            FDM_Detail1.isEmpty() || cxGDBTV_D1->currentIndex().row() == FDM_Detail1.rowCount() - 1;
        // Down keeps its normal meaning while a cell is being edited, while the grid is locked and
        // while the last row is still blank, so holding the key down does not pile up empty rows.
        // In an empty grid lastRow is true and LastRowBlank false, so Down makes the first row.
        // With three rows it acts on row index 2 alone.
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier && lastRow &&
            cxGDBTV_D1->isEditable() && !CellEditorOpen() && !LastRowBlank()) {
            AppendDefaultRow();
            // The cursor stays in its column on the new row; in a grid that had no current cell it
            // goes to column 0.
            const int column = cxGDBTV_D1->currentIndex().isValid() ? cxGDBTV_D1->currentIndex().column() : 0;
            cxGDBTV_D1->setCurrentIndex(cxGDBTV_D1->model()->index(FDM_Detail1.rowCount() - 1, column));
            return true;
        }
        return false;
    }
    // Enter in the remark box goes on to "保存(&S)", or to "退出(&C)" when the note cannot be saved.
    if (enter && (watched == Edit2 || watched == Edit2->lineEdit())) {
        (BitBtn1->isEnabled() && BitBtn1->isVisible() ? BitBtn1 : BitBtn3)->setFocus();
        return true;
    }
    return false;
}

// Qt makes a cell's editor a child of the grid's viewport, so a visible direct child there means
// that a cell is being typed into. Any other widget placed visibly in the viewport would count as
// an editor too and would stop Down from adding rows.
bool TFrm_SS_SaleInfo1::CellEditorOpen() const {
    for (const QWidget* child : cxGDBTV_D1->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            return true;
    return false;
}

// A row counts as blank when both tablecode and name are empty; values in other columns, such as
// defaults of a new row, do not matter. A column the table lacks is passed over. An empty table
// gives false, which lets eventFilter add the first row.
bool TFrm_SS_SaleInfo1::LastRowBlank() const {
    const int last = FDM_Detail1.rowCount() - 1;
    if (last < 0)
        return false;
    for (const char* field : {"tablecode", "name"}) {
        const int f = FDM_Detail1.fieldIndex(QLatin1String(field));
        if (f >= 0 && !FDM_Detail1.value(last, f).toString().isEmpty())
            return false;
    }
    return true;
}

// The conditions come before the question, so the user is not asked when there is no row to delete
// or the note is still loading.
void TFrm_SS_SaleInfo1::SpBtDeleteClick() {
    if (!FDM_Detail1.isActive() || FDM_Detail1.isEmpty() || m_note->loading())
        return;
    if (AskYesNoDefaultNo(QStringLiteral("是否确定删除数据？")))
        FDM_Detail1.remove();
}

bool TFrm_SS_SaleInfo1::AppendDefaultRow(bool insertHere) {
    return m_note->appendDefaultRow(insertHere);
}

void TFrm_SS_SaleInfo1::AddRowAndEdit(bool insertHere) {
    // The row being typed keeps what was typed: its open cell is written into it before the new row comes.
    cxGDBTV_D1->commitOpenEditor();
    // The append runs first in this condition: when the grid has no columns yet, the row is still
    // added and just the editing is left out. When the append is refused, cursor and selection
    // stay as they are.
    if (!AppendDefaultRow(insertHere) || cxGDBTV_D1->model()->columnCount() == 0)
        return;
    // The new row is taken from the table's cursor, not from the row count, so the same lines
    // serve a row inserted in the middle and one appended at the end.
    const QModelIndex first = cxGDBTV_D1->model()->index(FDM_Detail1.currentRow(), 0);
    cxGDBTV_D1->setFocus();
    // The new row alone is marked, whatever keys are held (Ctrl+I would otherwise add it to the marked).
    cxGDBTV_D1->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
    cxGDBTV_D1->edit(first);
}

void TFrm_SS_SaleInfo1::SpBtAddClick() {
    AddRowAndEdit(false);
}

// The one list that pairs text boxes with header columns. BindHeaderBoxes writes along it and
// ShowHeader reads along it, so a box added here works both ways. Date, note number, operator and
// the customer's key are handled by name in those methods, as they have their own fields in the
// header.
QList<TFrm_SS_SaleInfo1::HeaderBox> TFrm_SS_SaleInfo1::HeaderBoxes() const {
    return {{Box_Company, "kh_name"},
            {Edit5, "linkman"},
            {Edit3, "phone"},
            {Edit4, "adr"},
            {Edit8, "pactno"},
            {Edit9, "m_orderno"},
            {Edit10, "invoiceno"},
            {Box_Batchno, "shph_name"},
            {Box_Deliverytype, "jhfs_name"},
            {Box_Carno, "shch_name"},
            {Box_ZG, "zg_name"},
            {Box_KJ, "kj_name"},
            {Box_SKR, "skr_name"},
            {Box_YWY, "ywy_name"},
            {Box_Department, "department_name"},
            {Box_SKFS, "skfs_name"},
            {Edit2->lineEdit(), "m_remark"}};
}

// Each box writes what it shows into the note as it changes; the note's header replaced as a whole is
// shown in the boxes again.
void TFrm_SS_SaleInfo1::BindHeaderBoxes() {
    // The lambdas below capture this reference, which stands for the NoteDocument itself and not
    // for a local variable, so they stay valid after the method returns.
    NoteDocument& note = *m_note;
    for (const HeaderBox& b : HeaderBoxes())
        connect(b.box, &QLineEdit::textChanged, this,
                [&note, column = QString::fromLatin1(b.column)](const QString& text) {
                    note.setText(column, text);
                });
    connect(DateTimePicker1, &QDateEdit::dateChanged, this,
            [&note](const QDate& date) { note.setBillDate(date); });
    connect(Edit1, &QLineEdit::textChanged, this, [&note](const QString& code) { note.setBillCode(code); });
    // The customer is kept twice: the text as kh_name through the list above, and the key through
    // the box's tag.
    connect(Box_Company, &ui::PopupEdit::tagChanged, this, [&note](qint64 id) { note.setCompanyId(id); });
    connect(m_note, &NoteDocument::headerReset, this, &TFrm_SS_SaleInfo1::ShowHeader);
    connect(m_note, &NoteDocument::loaded, this, &TFrm_SS_SaleInfo1::NoteLoaded);
    connect(m_note, &NoteDocument::settingsChangeAsked, this, &TFrm_SS_SaleInfo1::ReloadWithNewSettings);
}

void TFrm_SS_SaleInfo1::ShowHeader() {
    // Setting a box emits its change signal, which writes the value back into the note while this
    // method is still running. h is a copy, so the boxes further down still get the header as it
    // was at the start.
    const NoteHeader h = m_note->header();
    DateTimePicker1->setDate(h.billdate);
    Edit1->setText(h.billcode);
    EditOP->setText(h.opName);
    Box_Company->setTag(h.companyid);
    for (const HeaderBox& b : HeaderBoxes())
        b.box->setText(h.text(QLatin1String(b.column)));
}

void TFrm_SS_SaleInfo1::UpdateTotals() {
    // The sum is formed anew from all rows and not carried along, so it needs no knowledge of
    // which row changed. The timer started by the row observer calls this method.
    const double amount = SumRowColumn(FDM_Detail1, TotalColumns[TotalAmountIndex].rowColumn);
    // The total as the rows hold it, places the settings no longer show included: the capital amount says
    // the same number.
    LB_Totals->setText(
        QStringLiteral("总金额：%1    大写：%2")
            .arg(ui::formatNumber(amount, KeptPlacesFormat(NumberKind::Amount)), AmountToCapital(amount)));
}

// Closes or opens the ways to change rows: the menu entries that do so, the two buttons and typing
// in cells. Down in the grid follows by itself, since eventFilter asks isEditable. Price history
// (N12) and the exports (N7, N8) stay usable on a locked note, and the header boxes are not
// touched here.
void TFrm_SS_SaleInfo1::SetLocked(bool locked) {
    for (const char* name : {"N1", "N3", "N4", "N5", "N11", "N10", "N13"})
        if (QAction* a = DetailPop1->findChild<QAction*>(QLatin1String(name)))
            a->setEnabled(!locked);
    SpBtAdd->setEnabled(!locked);
    SpBtDelete->setEnabled(!locked);
    cxGDBTV_D1->setEditable(!locked);
}
