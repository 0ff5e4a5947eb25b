/*
 * Restores data in two worker passes. The first verifies the chosen backup, unpacks it into the
 * staging folder and lists the entries found; the second restores the rows that are ticked and, on
 * success, restarts the program. The list itself carries what the second pass needs, because each
 * row holds its flag and path in hidden columns. The unpacked files must therefore outlive the
 * list, and the staging folder is emptied only when the dialog ends.
 */
#include "admin/Clt_RestoreFile.h"

#include "admin/MessageHeader.h"
#include "admin/RestoreApply.h"
#include "core/AppGlobals.h"
#include "core/FileRoutines.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/Messages.h"
#include "core/ui/WindowRoutines.h"
#include "platform/os/IniFile.h"
#include "platform/ui/FixedDialog.h"
#include "platform/ui/OpenFileDialog.h"
#include "shell/WaitLoading1.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString RestoreQuestion = QStringLiteral(
    "只能用于同一个版本的数据恢复，不同版本的数据不能恢复\n\n★★特别提醒：该功能不可用于数据升级★★\n\n"
    "数据更新将会覆盖现有所有数据，确定继续吗？");

// The order must match the header labels and the texts given to each new row in FillFileList,
// since TickedEntries reads them back by these indexes.
enum Column { NameColumn = 0, KindColumn, FlagColumn, PathColumn };

// Verification, filling the list and the final clean-up all take the folder from here, so they
// work on the same one.
QString staging() {
    return AppPath(QStringLiteral("T_Zip"));
}

// Ticked rows are painted aqua, as selected ones are.
void paintTick(QTreeWidgetItem* item) {
    // An empty brush removes the colour again, so an unticked row falls back to the alternating
    // background.
    const QBrush brush = item->checkState(NameColumn) == Qt::Checked ? QBrush(QColor(0, 255, 255)) : QBrush();
    for (int column = 0; column < item->columnCount(); ++column)
        item->setBackground(column, brush);
}

QToolButton* toolButton(QWidget* parent, const char* name, const char* text) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QString::fromUtf8(text));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

QPushButton* pushButton(QWidget* parent, const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QLatin1String(name));
    // Keeps Enter pressed elsewhere in the dialog from triggering the restore or exit button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The new process is detached, so it survives the end of this one, and it gets no arguments.
// exit() only tells the event loop to stop; the calling slot still runs to its end.
void RestartApplication() {
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    QCoreApplication::exit(0);
}

TFrm_Clt_RestoreFile::TFrm_Clt_RestoreFile(QWidget* owner)
    : QDialog(owner),
      LB_Msg(
          new QLabel(QStringLiteral("  1、选择备份文件；\r\n  2、勾选需要恢复的数据文件和打印样式。"), this)),
      SpBtAdd(toolButton(this, "SpBtAdd", "选择备份文件")),
      SpeedButton2(toolButton(this, "SpeedButton2", "删除")), ListView1(new QTreeWidget(this)),
      BitBtn4(pushButton(this, "BitBtn4", "恢复(&O)")), BitBtn1(pushButton(this, "BitBtn1", "退出(&C)")),
      PopupMenu1(new QMenu(this)) {
    setObjectName(QStringLiteral("Frm_Clt_RestoreFile"));
    setWindowTitle(QStringLiteral("数据恢复"));
    LB_Msg->setObjectName(QStringLiteral("LB_Msg"));
    LB_Msg->setMinimumHeight(48);
    SpBtAdd->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setToolTip(QStringLiteral("请勾选您要恢复的文件"));
    ListView1->setAccessibleName(QStringLiteral("需要恢复的文件"));
    ListView1->setHeaderLabels(
        {QStringLiteral("备份文件"), QStringLiteral("说明"), QStringLiteral("标志"), QStringLiteral("路径")});
    ListView1->setColumnWidth(NameColumn, 380);
    ListView1->setColumnWidth(KindColumn, 80);
    ListView1->hideColumn(FlagColumn);
    ListView1->hideColumn(PathColumn);
    ListView1->setRootIsDecorated(false);
    ListView1->setAlternatingRowColors(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView1->setStyleSheet(
        QStringLiteral("QTreeView { alternate-background-color: palette(tool-tip-base); }"
                       "QTreeView::item:selected { background: aqua; color: black; }"));
    PopupMenu1->addAction(QStringLiteral("全选"), this, &TFrm_Clt_RestoreFile::N16Click);
    PopupMenu1->addAction(QStringLiteral("全清"), this, &TFrm_Clt_RestoreFile::N18Click);
    PopupMenu1->addAction(QStringLiteral("反选"), this, &TFrm_Clt_RestoreFile::N4Click);
    // Painting the name column raises itemChanged for that column once more. The nested call sets
    // a brush that is already there, which counts as no change, so the chain ends. Changes in
    // other columns are ignored.
    connect(ListView1, &QTreeWidget::itemChanged, this, [](QTreeWidgetItem* item, int column) {
        if (column == NameColumn)
            paintTick(item);
    });
    // A scroll area reports this point in viewport coordinates, so it is mapped through the
    // viewport; mapping through the list itself would misplace the menu by the header's height.
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at)); });

    auto* tools = new QHBoxLayout;
    tools->addWidget(SpBtAdd);
    tools->addWidget(SpeedButton2);
    tools->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn4);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(PictureHeader(LB_Msg, QStyle::SP_MessageBoxInformation, QStyle::SP_DriveHDIcon));
    layout->addLayout(tools);
    layout->addWidget(ListView1, 1);
    layout->addLayout(buttons);

    connect(SpBtAdd, &QToolButton::clicked, this, &TFrm_Clt_RestoreFile::SpBtAddClick);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrm_Clt_RestoreFile::SpeedButton2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrm_Clt_RestoreFile::BitBtn4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_Clt_RestoreFile::BitBtn1Click);
    ui::makeFixedDialog(this, {494, 571});
    CentreOnDesktop(this);
}

TFrm_Clt_RestoreFile::~TFrm_Clt_RestoreFile() = default;

void TFrm_Clt_RestoreFile::SetWaitVisible(bool show, const QString& text) {
    SetSharedWaitVisible(this, show, text);
}

// Empties the old list before asking, so a cancelled choice leaves no rows behind. The rest runs
// in a worker that gets its own copy of the path.
void TFrm_Clt_RestoreFile::SpBtAddClick() {
    EntryList.clear();
    ListView1->clear();
    ui::OpenFileRequest request;
    request.filters = {QStringLiteral("备份文件 (*.zip *.ZIP *.bak *.BAK)")};
    // The automatic backup folder is proposed only if it exists; otherwise the request keeps its
    // default folder.
    if (QDir(AppPath(QStringLiteral("自动备份数据"))).exists())
        request.folder = AppPath(QStringLiteral("自动备份数据"));
    ChosenFile = ui::askOpenFile(request, this);
    if (ChosenFile.isEmpty())
        return;
    StartWorker(this, [chosen = ChosenFile](Worker<TFrm_Clt_RestoreFile>& w) {
        VerifiedBackup verified;
        {
            // The inner block closes the wait step before ApplyVerified runs, which may show a
            // message.
            const auto wait = w.waitStep(&TFrm_Clt_RestoreFile::SetWaitVisible,
                                         QStringLiteral("正在验证备份文件，请稍候......"));
            verified = VerifyBackupFile(chosen, staging());
        }
        w.sync(&TFrm_Clt_RestoreFile::ApplyVerified, verified);
    });
}

// Shows at most one message, the first that applies: the verification's own, then a failure to
// fill the list, then the names of skipped templates. A verification message also keeps the list
// empty, even if entries came with it. With two good entries and one skipped template, both rows
// are listed and the template is named.
void TFrm_Clt_RestoreFile::ApplyVerified(const VerifiedBackup& verified) {
    EntryList = verified.entries;
    QString message = verified.message;
    if (message.isEmpty() && !EntryList.isEmpty()) {
        FillFileList();
        message = FillMessage;
    }
    if (message.isEmpty() && !verified.skippedTemplates.isEmpty())
        message = QStringLiteral("以下文件不是有效的打印样式，未列出：\r\n") +
                  verified.skippedTemplates.join(QStringLiteral("\r\n"));
    if (!message.isEmpty())
        ShowInfo(message);
}

// Reports through FillMessage, where empty means success. The first entry whose file is missing
// ends the loop, but rows already added stay: if the third of three is missing, two rows are
// listed.
void TFrm_Clt_RestoreFile::FillFileList() {
    FillMessage.clear();
    if (!QDir(staging()).exists()) {
        FillMessage = QStringLiteral("加装备份目录失败");
        return;
    }
    ListView1->clear();
    for (const RestoreEntry& entry : EntryList) {
        if (!QFileInfo(entry.path).isFile()) {
            FillMessage =
                QStringLiteral("加装备份文件失败！详细信息：") + QStringLiteral("文件不存在：") + entry.path;
            return;
        }
        auto* item = new QTreeWidgetItem(ListView1, {entry.name, entry.kindText, entry.kindFlag, entry.path});
        item->setCheckState(NameColumn, Qt::Checked);
        paintTick(item);
        item->setIcon(KindColumn,
                      style()->standardIcon(entry.kindFlag == QLatin1String("0") ? QStyle::SP_DriveHDIcon
                                                                                 : QStyle::SP_FileIcon));
    }
}

// Builds the entries from the rows and not from EntryList, so rows the operator removed or
// unticked are left out.
QList<RestoreEntry> TFrm_Clt_RestoreFile::TickedEntries() const {
    QList<RestoreEntry> ticked;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ListView1->topLevelItem(i);
        if (item->checkState(NameColumn) == Qt::Checked)
            ticked << RestoreEntry{item->text(NameColumn), item->text(KindColumn), item->text(FlagColumn),
                                   item->text(PathColumn)};
    }
    return ticked;
}

void TFrm_Clt_RestoreFile::SpeedButton2Click() {
    if (!AskYesNoDefaultNo(QStringLiteral("是否确定删除？")))
        return;
    // Goes from the last row to the first because taking a row moves the later ones up. Going
    // forward with rows 0 and 1 ticked, taking row 0 would turn row 1 into row 0 and it would be
    // passed over. takeTopLevelItem hands over ownership, hence the delete. Only the row goes; the
    // unpacked file stays.
    for (int i = ListView1->topLevelItemCount() - 1; i >= 0; --i)
        if (ListView1->topLevelItem(i)->checkState(NameColumn) == Qt::Checked)
            delete ListView1->takeTopLevelItem(i);
}

// Asks for confirmation only once there are rows and at least one is ticked. The ticked entries
// are copied before the question and travel with the worker, so later changes to the list do not
// affect a running restore.
void TFrm_Clt_RestoreFile::BitBtn4Click() {
    if (ListView1->topLevelItemCount() == 0)
        return ShowInfo(QStringLiteral("请先选择备份文件！"));
    const QList<RestoreEntry> ticked = TickedEntries();
    if (ticked.isEmpty())
        return ShowInfo(QStringLiteral("请勾选您需要恢复的备份文件！"));
    if (!AskOkCancelDefaultCancel(RestoreQuestion))
        return;
    StartWorker(this, [ticked](Worker<TFrm_Clt_RestoreFile>& w) {
        QString result;
        {
            const auto wait = w.waitStep(&TFrm_Clt_RestoreFile::SetWaitVisible,
                                         QStringLiteral("正在恢复备份文件，请稍候......"));
            result = RestoreFiles(ticked);
        }
        w.sync(&TFrm_Clt_RestoreFile::FinishRestore, result);
    });
}

// An empty result means success. After a failure the dialog stays open and the unpacked files
// remain, so the operator can try again with the same list.
void TFrm_Clt_RestoreFile::FinishRestore(const QString& result) {
    if (!result.isEmpty())
        return ShowInfo(result);
    ShowInfo(QStringLiteral("恢复成功！系统将重启！"));
    RestartProgram();
}

void TFrm_Clt_RestoreFile::RestartProgram() {
    // Closing the visible dialog leads to done(), so the staging folder is emptied before the new
    // process starts.
    close();
    os::IniFile ini(AppPath(QStringLiteral("config.ini")));
    // A failed write is reported but does not stop the restart, because the data has already been
    // replaced.
    if (!ini.writeInteger(QStringLiteral("Other"), QStringLiteral("MoreSoft"), 1))
        ShowInfo(QStringLiteral("无法写入配置文件：") + ini.path() + QStringLiteral("\r\n") +
                 ini.errorString());
    if (RestartHook)
        RestartHook();
    else
        RestartApplication();
}

// Setting the state raises itemChanged for each row that changes, which repaints it; the same
// holds for clearing and inverting.
void TFrm_Clt_RestoreFile::N16Click() {
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ListView1->topLevelItem(i)->setCheckState(NameColumn, Qt::Checked);
}

void TFrm_Clt_RestoreFile::N18Click() {
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ListView1->topLevelItem(i)->setCheckState(NameColumn, Qt::Unchecked);
}

// Flips each row on its own: ticked, unticked, ticked becomes unticked, ticked, unticked.
void TFrm_Clt_RestoreFile::N4Click() {
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(i);
        item->setCheckState(NameColumn,
                            item->checkState(NameColumn) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void TFrm_Clt_RestoreFile::BitBtn1Click() {
    close();
}

// The exit button, Esc and the title bar's close button all end here. After the clearing, the
// paths held in the rows lead nowhere, so the list must be filled anew before another restore.
void TFrm_Clt_RestoreFile::done(int result) {
    ClearDirectory(staging());
    QDialog::done(result);
}
