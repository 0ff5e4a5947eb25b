/*
 * Lists the print styles of one kind and runs the commands on them. A click in the tree sets
 * StyleType and starts a worker, whose rows are copied into FDM_Master1 on the UI thread. Commands
 * for a single style read the current row of that table, while the delete works on the rows
 * selected in the grid. Adding, importing and retitling go through the editor dialog, which writes
 * the stored row into the same table, so no reload follows. Every command except preview and exit
 * checks a right first.
 */
#include "printing/PR_PrintCfgList.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/Rights.h"
#include "core/ui/Messages.h"
#include "platform/ui/GridView.h"
#include "platform/ui/OpenFileDialog.h"
#include "platform/ui/SaveFileDialog.h"
#include "printing/PR_PrintCfgEdit1.h"
#include "printing/PrintBill.h"
#include "printing/PrintStyleKind.h"
#include "printing/PrintStyleStore.h"
#include "printing/PrintStyles.h"
#include "shell/CategoryTree.h"
#include "shell/Clt_ShowBillInfo.h"
#include "shell/GridRoutines.h"
#include "shell/TableCopy.h"
#include "shell/WaitLoading1.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString TemplateFilter = QStringLiteral("*.fr3");
const QString MissingTemplate = QStringLiteral("样式文件不存在或丢失！");

ui::GridColumnConfig styleColumns() {
    ui::GridColumnConfig config;
    config.columns = {ReadOnlyColumn("stylename", "样式名称", 160),
                      ReadOnlyColumn("MydefineName", "自定义抬头", 160),
                      ReadOnlyColumn("remark", "说明", 260), ReadOnlyColumn("defaultstyle", "默认", 80),
                      ReadOnlyColumn("PrintFile", "打印文件名称", 130)};
    // Index 3 is the defaultstyle column, so this line has to follow any change in the order of
    // the list above.
    config.columns[3].editor = ui::EditorKind::CheckBox;
    return config;
}

QPushButton* panelButton(QWidget* panel, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), panel);
    button->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default otherwise, and Enter could then press one of
    // them.
    button->setAutoDefault(false);
    button->setMinimumHeight(30);
    return button;
}

} // namespace

// Panel1 must stay declared ahead of the buttons, since members are initialised in declaration
// order and each button takes it as parent.
TFrm_PR_PrintCfgList::TFrm_PR_PrintCfgList(QWidget* owner)
    : GridDialog(owner), TreeView1(new QTreeWidget(this)), Panel1(new QWidget(this)),
      BitBtn1(panelButton(Panel1, "BitBtn1", "编辑样式")),
      BitBtn2(panelButton(Panel1, "BitBtn2", "新增样式")),
      BitBtn8(panelButton(Panel1, "BitBtn8", "修改抬头")),
      BitBtn10(panelButton(Panel1, "BitBtn10", "导入样式")),
      BitBtn4(panelButton(Panel1, "BitBtn4", "导出样式")),
      BitBtn9(panelButton(Panel1, "BitBtn9", "恢复默认样式")),
      BitBtn7(panelButton(Panel1, "BitBtn7", "删除样式")),
      BitBtn5(panelButton(Panel1, "BitBtn5", "预览样式")),
      BitBtn3(panelButton(Panel1, "BitBtn3", "退出(&C)")) {
    setObjectName(QStringLiteral("Frm_PR_PrintCfgList"));
    setWindowTitle(QStringLiteral("打印配置"));
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setAccessibleName(QStringLiteral("样式类别"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setFixedWidth(145);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The position of a node serves as StyleType, which is the flag used for loading. The kinds
    // must therefore be listed in the order of their flags, starting at 0.
    for (const PrintStyleKind& kind : PrintStyleKinds)
        (new QTreeWidgetItem(TreeView1, {QString::fromUtf8(kind.defaultName)}))->setIcon(0, TreeNodeIcon());
    cxGDBTV_M->setColumnConfig(styleColumns());
    cxGDBTV_M->setRowCheckBoxes(true);
    cxGDBTV_M->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGDBTV_M->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGDBTV_M->setEditable(false);
    // FitColumns makes the columns fill the width exactly, which leaves nothing to scroll
    // sideways.
    cxGDBTV_M->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport is watched rather than the grid because it also changes size when the vertical
    // scroll bar appears or goes.
    cxGDBTV_M->viewport()->installEventFilter(this);

    Panel1->setFixedWidth(131);
    auto* buttons = new QVBoxLayout(Panel1);
    for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn8, BitBtn10, BitBtn4, BitBtn9, BitBtn7, BitBtn5})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(BitBtn3);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(TreeView1);
    layout->addWidget(cxGDBTV_M, 1);
    layout->addWidget(Panel1);
    resize(769, 561);

    connect(TreeView1, &QTreeWidget::itemClicked, this, &TFrm_PR_PrintCfgList::TreeView1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_PR_PrintCfgList::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_PR_PrintCfgList::BitBtn2Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TFrm_PR_PrintCfgList::BitBtn8Click);
    connect(BitBtn10, &QPushButton::clicked, this, &TFrm_PR_PrintCfgList::BitBtn10Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrm_PR_PrintCfgList::BitBtn4Click);
    connect(BitBtn9, &QPushButton::clicked, this, &TFrm_PR_PrintCfgList::BitBtn9Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TFrm_PR_PrintCfgList::BitBtn7Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFrm_PR_PrintCfgList::BitBtn5Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrm_PR_PrintCfgList::eventFilter(QObject* watched, QEvent* event) {
    // The columns are refitted and the event still goes on to the base class, so the grid handles
    // its own resize as usual.
    if (watched == cxGDBTV_M->viewport() && event->type() == QEvent::Resize)
        FitColumns();
    return GridDialog::eventFilter(watched, event);
}

// The columns share the grid's width in the proportions of their widths.
void TFrm_PR_PrintCfgList::FitColumns() {
    const QList<ui::GridColumn> columns = cxGDBTV_M->columnConfig().visibleColumns();
    int total = 0;
    for (const ui::GridColumn& c : columns)
        total += c.width;
    const int available = cxGDBTV_M->viewport()->width();
    // Guards the division below and skips a viewport that has no width yet.
    if (total <= 0 || available <= 0)
        return;
    int used = 0;
    for (int i = 0; i < columns.size(); ++i) {
        // Integer division rounds down, so the last column takes what is left and no gap remains.
        // With widths 160, 160, 260, 80 and 130 (total 790) and 500 available, the first four get
        // 101, 101, 164 and 50, and the last gets 500 - 416 = 84.
        const int width = i + 1 < columns.size() ? columns[i].width * available / total : available - used;
        cxGDBTV_M->setColumnWidth(i, width);
        used += width;
    }
}

void TFrm_PR_PrintCfgList::done(int result) {
    // Accepting and rejecting both end here, so the table is closed either way. RemoveDeletedStyle
    // tests isActive() because a worker's step may find it closed.
    FDM_Master1.close();
    QDialog::done(result);
}

void TFrm_PR_PrintCfgList::SetWaitVisible(bool show, const QString& text, int noRefocus) {
    // The load passes 0 and uses the wait of the base class; the delete passes 1 and gets the
    // modal wait window of this dialog.
    if (noRefocus == 0)
        GridDialog::SetWaitVisible(show, text);
    else
        SetModalWaitVisible(this, ModalWaitWindow, show, text);
}

void TFrm_PR_PrintCfgList::StartLoad() {
    // On the first load no node is current yet, so the one for StyleType is selected. Setting it
    // by code emits no itemClicked and so starts no second load.
    if (!TreeView1->currentItem())
        TreeView1->setCurrentItem(TreeView1->topLevelItem(StyleType));
    StartWorker(this, [flag = StyleType](Worker<TFrm_PR_PrintCfgList>& w) {
        const auto wait = w.waitStep(&TFrm_PR_PrintCfgList::SetWaitVisible, WaitTextLoading, 0);
        auto loaded = std::make_shared<db::MemTable>();
        LoadPrintStylesOfKind(*loaded, flag);
        w.sync(&TFrm_PR_PrintCfgList::ShowLoadedStyles, loaded);
    });
}

void TFrm_PR_PrintCfgList::ShowLoadedStyles(const std::shared_ptr<db::MemTable>& loaded) {
    // The rows are copied into the existing table instead of replacing it, so the pointer held by
    // an open editor stays valid.
    CopyMemTable(*loaded, FDM_Master1);
    // Drops a sort order chosen for the previous list, so the rows appear in the order they were
    // loaded.
    ClearGridSortOrder(cxGDBTV_M);
}

void TFrm_PR_PrintCfgList::TreeView1Click() {
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node)
        return;
    StyleType = TreeView1->indexOfTopLevelItem(node);
    StartLoad();
}

// Shows the refusal itself, so callers just stop when it returns false.
bool TFrm_PR_PrintCfgList::Allowed(const char* rightCode) const {
    const QString code = QLatin1String(rightCode);
    if (HasRight(code))
        return true;
    ShowInfo(RefusalTextForCode(code));
    return false;
}

// Checks in turn that the row names a file, that the file is there and that its path can be
// obtained. Each failure is reported here, so a caller that gets an empty string returns without
// another message.
QString TFrm_PR_PrintCfgList::FocusedTemplate(const QString& emptyText) const {
    const QString file = FDM_Master1.text(QStringLiteral("PrintFile"));
    if (file.isEmpty()) {
        ShowInfo(emptyText);
        return {};
    }
    if (PrintTemplateMissing(file)) {
        ShowInfo(MissingTemplate);
        return {};
    }
    QString error;
    const QString path = PrintTemplatePath(file, &error);
    if (path.isEmpty())
        ShowInfo(error);
    return path;
}

void TFrm_PR_PrintCfgList::ShowStyleTemplate(int designFlag, const QString& emptyText) {
    // Only the check and its messages matter here; the path is dropped because PrintBill gets the
    // style by its key.
    if (FocusedTemplate(emptyText).isEmpty())
        return;
    PrintRequest request;
    request.designFlag = designFlag;
    // No note is chosen in this window, so the condition is fixed to saleid 0.
    request.condition = SqlText(QStringLiteral("b.saleid=0"));
    request.printcfgid = int(FDM_Master1.integer(QStringLiteral("printcfgid")));
    PrintBill(request, this);
}

void TFrm_PR_PrintCfgList::BitBtn1Click() {
    // The right is tested first, so a user without it is told so even when the list is empty; an
    // empty list alone does nothing.
    if (Allowed("0101504") && !FDM_Master1.isEmpty())
        ShowStyleTemplate(1, QStringLiteral("请选择您要编辑的样式！"));
}

void TFrm_PR_PrintCfgList::BitBtn5Click() {
    if (!FDM_Master1.isEmpty())
        ShowStyleTemplate(0, QStringLiteral("请选择您要预览的样式！"));
}

void TFrm_PR_PrintCfgList::OpenEditor(int editMode, const QString& importFile) {
    TFrm_PR_PrintCfgEdit1 editor(this);
    // These members must be set before exec(), because the editor reads them when it is shown. The
    // table pointer stays good since exec() returns only after the editor has closed.
    editor.EditMode = editMode;
    editor.StyleType = StyleType;
    editor.ImportFile = importFile;
    editor.ManagerTable = &FDM_Master1;
    if (!importFile.isEmpty())
        editor.Edit1->setText(QFileInfo(importFile).completeBaseName());
    editor.exec();
}

void TFrm_PR_PrintCfgList::BitBtn2Click() {
    if (Allowed("0101503"))
        OpenEditor(0, {});
}

void TFrm_PR_PrintCfgList::BitBtn8Click() {
    if (Allowed("0101504") && !FDM_Master1.isEmpty())
        OpenEditor(1, {});
}

void TFrm_PR_PrintCfgList::BitBtn10Click() {
    if (!Allowed("0101503"))
        return;
    const QString file = ui::askOpenFile({QStringLiteral("导入样式"), {TemplateFilter}, {}, false}, this);
    // An import is an addition whose template comes from the chosen file, which is why it needs
    // the same right as a new style.
    if (!file.isEmpty())
        OpenEditor(0, file);
}

void TFrm_PR_PrintCfgList::BitBtn4Click() {
    if (!Allowed("0101506") || FDM_Master1.isEmpty())
        return;
    const QString source = FocusedTemplate(QStringLiteral("请选择您要导出的样式！"));
    if (source.isEmpty())
        return;
    const QString target = ui::askSaveFile({QStringLiteral("导出样式"),
                                            FDM_Master1.text(QStringLiteral("stylename")) + ".fr3",
                                            QStringLiteral("fr3"),
                                            {TemplateFilter}},
                                           this)
                               .path;
    if (target.isEmpty())
        return;
    // CopyTemplateFile returns an error text, and an empty one means success.
    const QString error = CopyTemplateFile(source, target);
    ShowInfo(error.isEmpty() ? QStringLiteral("导出成功！") : QStringLiteral("导出失败！") + error);
}

void TFrm_PR_PrintCfgList::BitBtn9Click() {
    if (!Allowed("0101504") || FDM_Master1.isEmpty() ||
        !AskYesNoDefaultNo(QStringLiteral("是否确定恢复默认样式？")))
        return;
    // FocusedTemplate is not used here, since its check would turn away a style whose template
    // file is missing. Only the file is rewritten; the style's row keeps its name, title and
    // remark.
    const QString file = FDM_Master1.text(QStringLiteral("PrintFile"));
    if (file.isEmpty()) {
        ShowInfo(QStringLiteral("请选择您要恢复的样式！"));
        return;
    }
    QString error;
    const QString target = WritablePrintTemplatePath(file, &error);
    if (target.isEmpty()) {
        ShowInfo(error);
        return;
    }
    const QString sample = SamplePrintTemplatePath(StyleType);
    // The sample is checked before the copy so that its absence gets its own message instead of
    // the general failure text.
    if (!QFileInfo(sample).isFile()) {
        ShowInfo(MissingTemplate);
        return;
    }
    ShowInfo(CopyTemplateFile(sample, target).isEmpty() ? QStringLiteral("恢复成功！")
                                                        : QStringLiteral("恢复失败！"));
}

QList<TFrm_PR_PrintCfgList::SelectedStyle> TFrm_PR_PrintCfgList::SelectedStyles() const {
    QList<SelectedStyle> styles;
    const int id = FDM_Master1.fieldIndex(QStringLiteral("printcfgid"));
    const int file = FDM_Master1.fieldIndex(QStringLiteral("PrintFile"));
    for (int viewRow : cxGDBTV_M->selectedRows()) {
        // Sorting can make the view's order differ from the table's, so the key and file are read
        // through the source row. The view row is kept because it is the number the user sees.
        const int row = cxGDBTV_M->sourceRow(viewRow);
        styles.append({viewRow, FDM_Master1.value(row, id).toInt(), FDM_Master1.value(row, file).toString()});
    }
    return styles;
}

void TFrm_PR_PrintCfgList::BitBtn7Click() {
    if (Allowed("0101505") && !FDM_Master1.isEmpty() && AskYesNoDefaultNo(QStringLiteral("是否确定删除？")))
        StartDeletePrintStyles();
}

void TFrm_PR_PrintCfgList::StartDeletePrintStyles() {
    // The selection is read on the UI thread before the worker starts. Rows that disappear during
    // the delete therefore change neither the list being worked through nor the positions reported
    // in failures.
    StartWorker(this, [styles = SelectedStyles()](Worker<TFrm_PR_PrintCfgList>& w) {
        QString failures;
        {
            const auto wait = w.waitStep(&TFrm_PR_PrintCfgList::SetWaitVisible, WaitTextDeleting, 1);
            // Goes from the last selected style to the first. A failure is noted and the loop
            // continues, so one refused style does not hold up the others.
            for (qsizetype i = styles.size() - 1; i >= 0; --i) {
                const SelectedStyle& style = styles[i];
                const QString result = DeletePrintStyle(style.printcfgid, style.printFile);
                if (result.isEmpty())
                    w.sync(&TFrm_PR_PrintCfgList::RemoveDeletedStyle, style.printcfgid);
                else
                    failures += QStringLiteral("序号%1：%2\r\n").arg(style.viewRow + 1).arg(result);
            }
        }
        // Comes after the inner block, so the wait has ended before the list of failures opens.
        if (!failures.isEmpty())
            w.sync([failures](TFrm_PR_PrintCfgList& window) { ShowFailedRecords(&window, failures); });
    });
}

void TFrm_PR_PrintCfgList::RemoveDeletedStyle(int printcfgid) {
    // The row is looked up by key because its position may have changed since the selection was
    // read.
    if (FDM_Master1.isActive() && FDM_Master1.locate(QStringLiteral("printcfgid"), printcfgid))
        FDM_Master1.remove();
}

void ShowPrintStyleManager(QWidget* owner) {
    TFrm_PR_PrintCfgList window(owner);
    window.exec();
}
