#include "shell/PickerFrame.h"

#include "core/AppGlobals.h"
#include "core/LoadFirstRows.h"
#include "platform/db/DbError.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PopupEdit.h"
#include "shell/FlatButton.h"
#include "shell/GridRoutines.h"
#include "shell/PickerEditors.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

constexpr int FrameWidth = 300;
constexpr int FrameHeight = 260;
constexpr int SearchBarHeight = 34;
constexpr int ButtonBarHeight = 30;
constexpr int IndicatorWidth = 35;

bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

SqlCondition AnyColumnContains(const QStringList& columns, const QString& text) {
    SqlCondition any;
    for (const QString& column : columns)
        any = any || SqlText::like(column, text);
    return any;
}

PickerFrame::PickerFrame(QWidget* parent)
    : QFrame(parent), Panel_Search(new QWidget(this)), Edit1(new QLineEdit(Panel_Search)),
      SpBtSearch(NewFlatButton(Panel_Search, "SpBtSearch", "查询")),
      SpBtClear(NewFlatButton(Panel_Search, "SpBtClear", "清空数据")), cxGDBTV_Q(new ui::GridView(this)),
      Panel_Buttons(new QWidget(this)), SpBtAdd(NewFlatButton(Panel_Buttons, "SpBtAdd", "新增")),
      SpBtClose(NewFlatButton(Panel_Buttons, "SpBtClose", "退出")),
      AID_PopData(new ui::ActivityIndicator(this)) {
    resize(FrameWidth, FrameHeight);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::gray);
    setPalette(white);
    // A border of its own: shown as a pop-up the frame lies over the host's white boxes and grids.
    setFrameShape(QFrame::Box);
    setLineWidth(1);

    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setPlaceholderText(QStringLiteral("请输入查询内容"));
    Edit1->setAccessibleName(QStringLiteral("查询内容"));
    Edit1->setMaxLength(SearchTextMaxLength);
    Edit1->setToolTip(QStringLiteral("按回车(Enter)选择数据......"));
    SpBtSearch->hide();
    SpBtClear->setToolTip(QStringLiteral("清空已选数据"));
    SpBtClear->setFixedWidth(80);
    Panel_Search->setFixedHeight(SearchBarHeight);
    auto* search = new QHBoxLayout(Panel_Search);
    search->setContentsMargins(4, 4, 0, 4);
    search->addWidget(Edit1, 1);
    search->addWidget(SpBtSearch);
    search->addWidget(SpBtClear);

    cxGDBTV_Q->setObjectName(QStringLiteral("cxGDBTV_Q"));
    cxGDBTV_Q->setToolTip(QStringLiteral("双击选择数据......"));
    cxGDBTV_Q->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGDBTV_Q->setSortingEnabled(false);
    cxGDBTV_Q->horizontalHeader()->hide();
    cxGDBTV_Q->horizontalHeader()->setSectionsMovable(false);
    cxGDBTV_Q->verticalHeader()->setFixedWidth(IndicatorWidth);
    cxGDBTV_Q->setFocusPolicy(Qt::ClickFocus);
    ApplyGridStyles(cxGDBTV_Q);
    cxGDBTV_Q->setCellStyler(CustomDrawAmountCell);
    cxGDBTV_Q->setTable(&FDM_Pop);

    Panel_Buttons->setFixedHeight(ButtonBarHeight);
    auto* buttons = new QHBoxLayout(Panel_Buttons);
    buttons->setContentsMargins(4, 0, 4, 0);
    buttons->addWidget(SpBtAdd);
    buttons->addStretch();
    buttons->addWidget(SpBtClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_Search);
    layout->addWidget(cxGDBTV_Q, 1);
    layout->addWidget(Panel_Buttons);
    AID_PopData->hide();
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(0);
    connect(&m_searchTimer, &QTimer::timeout, this, &PickerFrame::LoadPage);
    setFocusProxy(Edit1);

    Edit1->installEventFilter(this);
    cxGDBTV_Q->installEventFilter(this);
    connect(Edit1, &QLineEdit::textChanged, this, &PickerFrame::SpBtSearchClick);
    connect(SpBtSearch, &QToolButton::clicked, this, &PickerFrame::SpBtSearchClick);
    connect(SpBtClear, &QToolButton::clicked, this, &PickerFrame::SpBtClearClick);
    connect(SpBtClose, &QToolButton::clicked, this, &PickerFrame::SpBtCloseClick);
    connect(SpBtAdd, &QToolButton::clicked, this, [this] { SpBtAddClick(); });
    connect(cxGDBTV_Q, &QAbstractItemView::doubleClicked, this, &PickerFrame::RequestPick);
}

PickerFrame::~PickerFrame() {
    cxGDBTV_Q->setTable(nullptr);
}

void PickerFrame::BeginInit(int hostKind, db::MemTable* targetDataSet, ui::GridView* targetView,
                            const QString& targetField, QWidget* popupPanel, ui::PopupEdit* popupBox,
                            const QString& tableName, const QString& keyField, const QString& fieldList,
                            const SqlCondition& extraCondition) {
    Initialising = true;
    Edit1->clear();
    Edit1->setReadOnly(false);
    FDM_Pop.close();
    cxGDBTV_Q->setToolTip(QStringLiteral("双击选择数据......"));
    HostKind = hostKind;
    TargetDataSet = targetDataSet;
    TargetView = targetView;
    TargetField = targetField;
    PopupPanel = popupPanel;
    PopupBox = popupBox;
    TableName = tableName;
    KeyField = keyField;
    FieldList = fieldList;
    ExtraCondition = extraCondition;
    SearchCondition = {};
    PickedText.clear();
    PickedKey = !IsGridMode() && popupBox ? popupBox->tag() : 0;
}

void PickerFrame::EndInit() {
    StartLoad();
    LoadPage();
    Initialising = false;
    Edit1->setFocus(Qt::PopupFocusReason);
}

void PickerFrame::SetPanelWidth(int width) {
    if (PopupPanel)
        PopupPanel->resize(width, PopupPanel->height() > 0 ? PopupPanel->height() : FrameHeight);
}

void PickerFrame::SpBtSearchClick() {
    if (Initialising)
        return;
    // A text no stored name can hold finds nothing: the box says why instead of searching.
    if (const QString refused = SearchTextError(Edit1->text()); !refused.isEmpty()) {
        m_searchPending = false;
        m_searchTimer.stop();
        FDM_Pop.close();
        QToolTip::showText(Edit1->mapToGlobal(QPoint(0, Edit1->height())), refused, Edit1);
        return;
    }
    SearchCondition = Edit1->text().isEmpty() ? SqlCondition() : SearchConditionOf(Edit1->text());
    StartLoad();
}

void PickerFrame::StartLoad() {
    m_searchPending = true;
    m_searchTimer.start();
}

void PickerFrame::LoadPage() {
    if (!std::exchange(m_searchPending, false))
        return;
    m_searchTimer.stop();
    SetBusy(true);
    LoadFirstRows(FDM_Pop, SqlText(TableName + QStringLiteral(" a")), FieldList,
                  KeyField + QStringLiteral(" asc"), ListPageSize,
                  SearchCondition && SqlText(QStringLiteral("a.useflag=0")) && ExtraCondition);
    SetBusy(false);
}

void PickerFrame::SetBusy(bool flag) {
    Edit1->setReadOnly(flag);
    if (flag) {
        PlaceIndicator();
        ShowActivityIndicator(AID_PopData, true);
        AID_PopData->raise();
        return;
    }
    ShowActivityIndicator(AID_PopData, false);
    if (!FDM_Pop.isEmpty()) {
        FDM_Pop.first();
        cxGDBTV_Q->selectionModel()->setCurrentIndex(
            cxGDBTV_Q->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void PickerFrame::PlaceIndicator() {
    const QSize size = AID_PopData->sizeHint();
    AID_PopData->setGeometry(
        QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void PickerFrame::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    PlaceIndicator();
}

void PickerFrame::RequestPick() {
    LoadPage();
    ApplyPickedRow();
}

void PickerFrame::RequestMove(int rows) {
    LoadPage();
    if (rows > 0)
        FDM_Pop.next();
    else
        FDM_Pop.prior();
}

bool PickerFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::MouseButtonDblClick) {
        Edit1->clear();
        return true;
    }
    if (event->type() != QEvent::KeyPress || (watched != Edit1 && watched != cxGDBTV_Q))
        return QFrame::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (isEnter(key)) {
        RequestPick();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        SpBtCloseClick();
        return true;
    }
    if (watched == Edit1 && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
        RequestMove(key->key() == Qt::Key_Down ? 1 : -1);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void PickerFrame::EditTargetRow() {
    if (TargetDataSet->isEmpty())
        TargetDataSet->append();
    else
        TargetDataSet->edit();
}

void PickerFrame::PostTargetRow() {
    if (!TargetDataSet->post())
        TargetDataSet->cancel();
}

void PickerFrame::GoOnInGrid() {
    if (!TargetView)
        return;
    TargetView->closePopup();
    TargetView->editColumnAfter(TargetField);
}

void PickerFrame::HandToBox(const QString& text, qint64 key) {
    if (!PopupBox)
        return;
    PopupBox->setText(text);
    PopupBox->setTag(key);
    PopupBox->closeUp();
    PopupBox->setFocus();
    PopupBox->end(false);
}

void PickerFrame::SpBtClearClick() {
    if (IsGridMode() && TargetDataSet && TargetDataSet->isActive()) {
        try {
            EditTargetRow();
            TargetDataSet->setValue(TargetField, QString());
        } catch (const db::DbError&) {
            TargetDataSet->cancel();
        }
    } else if (!IsGridMode() && PopupBox) {
        PopupBox->setText(QString());
        PopupBox->setTag(0);
    }
    SpBtCloseClick();
}

void PickerFrame::SpBtCloseClick() {
    if (IsGridMode()) {
        GoOnInGrid();
        return;
    }
    if (PopupBox) {
        PopupBox->closeUp();
        PopupBox->setFocus();
        PopupBox->end(false);
    }
}

void PickerFrame::OpenAddEditor(const PickerAddRequest& request) {
    const PickerEditor* editor = FindPickerEditor(request.tableName);
    if (!editor)
        return;
    const QPointer<QWidget> panel = PopupPanel;
    const bool shown = panel && panel->isVisible();
    const QPoint at = shown ? panel->pos() : QPoint();
    if (shown)
        panel->hide();
    (*editor)(request);
    if (shown && panel) {
        panel->move(at);
        panel->show();
        Edit1->setFocus(Qt::PopupFocusReason);
    }
}
