// The rows grid's menu DetailPop1 of the note editor, its button "其它操作", the column-configuration and
// help labels, and the shipping text for the clipboard.

#include "bills/SS_SaleInfo1.h"

#include "bills/Clt_HistoryPrice1.h"
#include "bills/Clt_ScanBarcode1.h"
#include "bills/Clt_ShowMyDefineCalc.h"
#include "core/AppGlobals.h"
#include "core/NumberText.h"
#include "core/ui/Messages.h"
#include "core/ui/WindowRoutines.h"
#include "note/NoteDocument.h"
#include "platform/db/MemTable.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PopupEdit.h"
#include "shell/Clt_GridCfg.h"
#include "shell/GridExport.h"
#include "shell/ProgramHooks.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using Frame = TFrm_SS_SaleInfo1;

namespace {

// One menu entry: the object name of its action in DetailPop1, the method it runs, and its keys,
// null for none.
struct RowMenuItem {
    const char* name;
    void (Frame::*click)();
    const char* shortcut;
};

// A new entry also needs an action of that object name in the menu, otherwise ConnectRowMenu
// passes over it.
const RowMenuItem RowMenuItems[] = {
    {"N1", &Frame::N1Click, nullptr},  {"N12", &Frame::N12Click, nullptr},
    {"N3", &Frame::N3Click, "Ctrl+A"}, {"N4", &Frame::N4Click, "Ctrl+I"},
    {"N5", &Frame::N5Click, "Ctrl+D"}, {"N13", &Frame::N13Click, "Ctrl+Alt+D"},
    {"N11", &Frame::N11Click, "F2"},   {"N10", &Frame::N10Click, "F3"},
    {"N7", &Frame::N7Click, nullptr},  {"N8", &Frame::N8Click, nullptr},
};

// The plain text of a row's field; a null or a missing field gives nothing.
QString fieldText(const db::MemTable& rows, int row, const QString& field) {
    // The index is tested first, since a missing field gives -1, which must not reach isNull or
    // value.
    const int f = rows.fieldIndex(field);
    return f < 0 || rows.isNull(row, f) ? QString() : rows.value(row, f).toString();
}

} // namespace

// Joins the table above to the menu's actions and makes the two labels clickable.
void Frame::ConnectRowMenu() {
    for (const RowMenuItem& item : RowMenuItems) {
        auto* action = DetailPop1->findChild<QAction*>(QLatin1String(item.name));
        if (!action)
            continue;
        if (item.shortcut) {
            action->setShortcut(QKeySequence(QLatin1String(item.shortcut)));
            // The keys answer only while the focus is in this frame or one of its children, so
            // another open editor does not react to the same Ctrl+D.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action); // the keys work anywhere in the frame, the menu closed
        }
        connect(action, &QAction::triggered, this, item.click);
    }
    connect(SpdOperator, &QToolButton::clicked, this, &Frame::SpdOperatorClick);
    for (QLabel* label : {Label10, LB_Hint}) {
        label->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
        label->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal; the clicks are picked up in eventFilter.
        label->installEventFilter(this);
    }
}

void Frame::N1Click() {
    LB_HintClick();
}

// The name must be the one ReloadBillGrid loads by, or the dialog would change a configuration
// this grid does not use.
void Frame::LB_HintClick() {
    // A change builds the columns again; rows not saved yet stay.
    if (ShowGridConfigDialog(QStringLiteral("单据查询明细1")))
        ReloadBillGrid();
}

void Frame::N12Click() {
    if (FDM_Detail1.isActive() && !FDM_Detail1.isEmpty())
        ShowHistoryPrice(Note(), this);
}

void Frame::N3Click() {
    SpBtAddClick();
}

void Frame::N4Click() {
    AddRowAndEdit(true);
}

void Frame::N5Click() {
    SpBtDeleteClick();
}

// Refused while the note is loading, because the load brings the rows of the same table.
void Frame::N13Click() {
    if (!FDM_Detail1.isActive() || FDM_Detail1.isEmpty() || Note().loading())
        return;
    if (!AskYesNoDefaultNo(QStringLiteral("是否确定删除数据？")))
        return;
    // An open row is cancelled rather than posted: it is about to go anyway, and a refused post
    // would stand in the way.
    if (FDM_Detail1.state() != db::TableState::Browse)
        FDM_Detail1.cancel();
    // Keeps the grid from following each single removal.
    FDM_Detail1.suspendViews();
    // Each round goes to the first row and removes it, until first() finds none: three rows take
    // three rounds.
    while (FDM_Detail1.first())
        FDM_Detail1.remove();
    FDM_Detail1.resumeViews();
}

void Frame::N11Click() {
    // Two steps are needed: the open cell editor gives its text to the row, then the row is
    // posted. A refused post ends the command, so the selection does not start over an unfinished
    // row.
    cxGDBTV_D1->commitOpenEditor();
    if (FDM_Detail1.state() != db::TableState::Browse && !FDM_Detail1.post())
        return;
    // The hook may be unset, and the command then does nothing.
    if (AppHooks.batchGoodsSelection)
        AppHooks.batchGoodsSelection(Note(), this);
}

void Frame::N10Click() {
    // The scan window works on the same note, so an open row has to be posted first; when that is
    // refused the user stays in the row.
    if (FDM_Detail1.state() != db::TableState::Browse && !FDM_Detail1.post())
        return;
    ShowScanBarcode(Note(), cxGDBTV_D1, this);
}

void Frame::N7Click() {
    // The proposed file name starts with the caption of the window that holds the frame.
    ExportGridToFile(parentWidget() ? parentWidget() : this, cxGDBTV_D1);
}

void Frame::N8Click() {
    // Replaces whatever the clipboard held.
    QApplication::clipboard()->setText(BuildShippingInfoText());
    ShowInfo(QStringLiteral("导出成功！"));
}

void Frame::SpdOperatorClick() {
    PopupBelow(SpdOperator, DetailPop1);
}

void Frame::Label10Click() {
    // The help frees itself when it closes.
    auto* help = new TFrm_Clt_ShowMyDefineCalc(this);
    // Nothing may use `help` after this call, as it can be gone by then.
    help->exec();
}

// Reads the boxes and the rows in memory, so the text shows what is typed now, saved or not.
QString Frame::BuildShippingInfoText() const {
    const QString dashes(50, u'-');
    const QString stars(50, u'*');
    QStringList lines = {dashes,
                         stars,
                         QStringLiteral("【发件人姓名】:") + CompanyLinkman,
                         QStringLiteral("【发件人电话】:") + CompanyPhone,
                         QStringLiteral("【发件人地址】:") + CompanyAddress,
                         stars,
                         QStringLiteral("【客户名称】：") + Box_Company->text(),
                         QStringLiteral("【收件人姓名】：") + Edit5->text(),
                         QStringLiteral("【收件人电话】：") + Edit3->text(),
                         QStringLiteral("【收件人地址】：") + Edit4->text(),
                         stars,
                         QStringLiteral("【发货明细】："),
                         QStringLiteral("{")};
    // Looked up once for all rows; without the column every quantity is left blank.
    const int qty = FDM_Detail1.fieldIndex(QStringLiteral("qty"));
    // An inactive table gives no lines, only the pair of braces.
    for (int r = 0; FDM_Detail1.isActive() && r < FDM_Detail1.rowCount(); ++r) {
        const QString qtyText = qty < 0 || FDM_Detail1.isNull(r, qty)
                                    ? QString()
                                    : NumberText(FDM_Detail1.value(r, qty).toDouble());
        // The second row with name "A", goodsmodal "B", qty 3 and unit "箱" becomes "#2、A B X 3箱;"
        // after six spaces. With a null qty the unit follows the X directly: "A B X 箱;".
        lines << QStringLiteral("      #") + QString::number(r + 1) + u'、' +
                     fieldText(FDM_Detail1, r, QStringLiteral("name")) + u' ' +
                     fieldText(FDM_Detail1, r, QStringLiteral("goodsmodal")) + QStringLiteral(" X ") +
                     qtyText + fieldText(FDM_Detail1, r, QStringLiteral("unit_name")) + u';';
    }
    lines << QStringLiteral("}") << stars << QString() << QStringLiteral("【备注】：") + Edit2->currentText()
          << QString() << stars << dashes;
    // Windows line ends, so that the text keeps its lines when pasted into plain editors there.
    return lines.join(QStringLiteral("\r\n"));
}
