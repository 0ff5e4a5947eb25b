/*
 * Lets the user pick a print style, an image format and a target folder, and hands the three back
 * as one value. The first showing starts a worker that loads the styles into a table; `ShowStyles`
 * then fills the list from it, and the end of the wait puts in the default folder. The folder
 * changes only through that default or the folder picker, and both add the closing "/". The OK
 * button copies the widgets into `Choice`, which `ChoosePrintImageExport` returns once the dialog
 * has closed.
 */
#include "printing/Clt_FrxExport1.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/EnterMovesFocus.h"
#include "core/ui/Messages.h"
#include "core/ui/WindowRoutines.h"
#include "platform/ui/FixedDialog.h"
#include "platform/ui/OpenCommand.h"
#include "platform/ui/OpenFileDialog.h"
#include "printing/ExportPrintImages.h"
#include "printing/PrintStyles.h"
#include "shell/WaitLoading1.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Counted in UTF-16 units before the closing "/" is added: a folder of exactly 500 passes and is
// stored with up to 501.
constexpr int LongestPath = 500;

QComboBox* listBox(QWidget* parent, const char* name, int visibleItems) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(false);
    box->setMaxVisibleItems(visibleItems);
    return box;
}

// "D:/out" becomes "D:/out/", while "D:/" stays as it is. Only "/" is recognised, so native
// separators must be converted first. Empty text would turn into "/", the root, which is why the
// picker handler turns it away beforehand.
QString withSeparator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

TFrm_Clt_FrxExport1::TFrm_Clt_FrxExport1(QWidget* owner)
    : QDialog(owner), BoxPrintStyle(listBox(this, "BoxPrintStyle", 50)),
      BoxExportStyle(listBox(this, "BoxExportStyle", 50)), Edit_OldPath(new QLineEdit(this)),
      BitBtn2(new QPushButton(QStringLiteral("确定(&O)"), this)),
      BitBtn3(new QPushButton(QStringLiteral("退出(&C)"), this)) {
    setObjectName(QStringLiteral("Frm_Clt_FrxExport1"));
    setWindowTitle(QStringLiteral("导出打印图片"));
    // The position in this list is what goes out as `formatIndex`, so the items must keep the
    // order of `PrintImageFormatNames`.
    BoxExportStyle->addItems(PrintImageFormatNames);
    Edit_OldPath->setObjectName(QStringLiteral("Edit_OldPath"));
    // Typing is barred, so the length check and the closing "/" applied in the code can't be
    // bypassed by hand.
    Edit_OldPath->setReadOnly(true);
    Edit_OldPath->setPlaceholderText(QStringLiteral("*导出存放打印图片的路径"));
    Edit_OldPath->setToolTip(QStringLiteral("*导出存放打印图片的路径"));
    Edit_OldPathButton = ui::AddOpenCommand(Edit_OldPath, style()->standardIcon(QStyle::SP_DirOpenIcon),
                                            QStringLiteral("选择文件夹"));
    Edit_OldPathButton->setObjectName(QStringLiteral("Edit_OldPathButton"));

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto* fields = new QVBoxLayout(panel);
    // The boxes were created as children of the dialog; adding them to the panel's layout makes
    // the panel their parent.
    const auto field = [&](const char* caption, QWidget* box) {
        fields->addWidget(new QLabel(QString::fromUtf8(caption), panel));
        fields->addWidget(box);
    };
    field("打印样式：", BoxPrintStyle);
    field("导出类型：", BoxExportStyle);
    field("导出路径：", Edit_OldPath);
    fields->addStretch();
    auto* buttons = NewButtonRow({BitBtn2, BitBtn3});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
    EnterMovesFocus({BoxPrintStyle, BoxExportStyle, Edit_OldPath, BitBtn2});

    connect(Edit_OldPathButton, &QAction::triggered, this,
            &TFrm_Clt_FrxExport1::Edit_OldPathRightButtonClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_Clt_FrxExport1::BitBtn2Click);
    // Leaving this way doesn't touch `Choice`, so `confirmed` keeps its initial false.
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    ui::makeFixedDialog(this, {488, 282});
}

void TFrm_Clt_FrxExport1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Loading again then would reset the lists and the folder the user has already
    // picked.
    if (event->spontaneous())
        return;
    CentreOnDesktop(this);
    StartLoad();
}

void TFrm_Clt_FrxExport1::SetWaitVisible(bool show, const QString& text) {
    SetModalWaitVisible(this, ModalWaitWindow, show, text);
    // The end of the wait doubles as the last step of loading: the default folder replaces
    // whatever the edit held, and the cursor goes there.
    if (!show) {
        Edit_OldPath->setText(withSeparator(AppPath(QStringLiteral("导出打印图片"))));
        focusPath();
    }
}

void TFrm_Clt_FrxExport1::StartLoad() {
    StartWorker(this, [](Worker<TFrm_Clt_FrxExport1>& w) {
        // Declared first, so it is destroyed last, after `ShowStyles` has been requested.
        const auto wait = w.waitStep(&TFrm_Clt_FrxExport1::SetWaitVisible, WaitTextLoading);
        // Shared ownership keeps the table alive for both the worker and `ShowStyles`, whichever
        // lets go of it last.
        auto styles = std::make_shared<db::MemTable>();
        LoadPrintStyleList(*styles, PrintStyleList::ExportPictures);
        w.sync(&TFrm_Clt_FrxExport1::ShowStyles, styles);
    });
}

void TFrm_Clt_FrxExport1::ShowStyles(const std::shared_ptr<db::MemTable>& styles) {
    BoxPrintStyle->clear();
    // An inactive table leaves the list empty, and the index below becomes -1. Each item carries
    // its `printcfgid` as data, so the choice doesn't depend on the style names being unique.
    if (styles->isActive())
        for (int row = 0; row < styles->rowCount(); ++row)
            BoxPrintStyle->addItem(
                styles->value(row, styles->fieldIndex(QStringLiteral("stylename"))).toString(),
                styles->value(row, styles->fieldIndex(QStringLiteral("printcfgid"))));
    BoxPrintStyle->setCurrentIndex(BoxPrintStyle->count() > 0 ? 0 : -1);
    BoxExportStyle->setCurrentIndex(0);
}

void TFrm_Clt_FrxExport1::focusPath() {
    Edit_OldPath->setFocus();
    // Moves the cursor to the end without selecting, so a path longer than the edit shows its last
    // folders.
    Edit_OldPath->end(false);
}

void TFrm_Clt_FrxExport1::Edit_OldPathRightButtonClick() {
    // `withSeparator` looks for "/" only, hence the conversion before anything else. An empty or
    // too long answer leaves the previous path in place.
    const QString folder =
        QDir::fromNativeSeparators(ui::askOpenFile({QStringLiteral("请选择导出路径："), {}, {}, true}, this));
    if (folder.isEmpty()) {
        ShowInfo(QStringLiteral("导出路径不能为空，请重新选择！"));
        return;
    }
    if (folder.size() > LongestPath) {
        ShowInfo(QStringLiteral("导出路径太长，请重新选择！"));
        return;
    }
    Edit_OldPath->setText(withSeparator(folder));
    focusPath();
}

void TFrm_Clt_FrxExport1::BitBtn2Click() {
    if (Edit_OldPath->text().isEmpty()) {
        ShowInfo(QStringLiteral("导出路径不能为空，请重新选择！"));
        focusPath();
        return;
    }
    // With no style loaded the index is -1: the dialog still closes as accepted, but `confirmed`
    // stays false. Callers must therefore go by `confirmed`.
    if (BoxPrintStyle->currentIndex() >= 0 && BoxExportStyle->currentIndex() >= 0) {
        Choice.printcfgid = BoxPrintStyle->currentData().toInt();
        Choice.formatIndex = BoxExportStyle->currentIndex();
        Choice.folder = Edit_OldPath->text();
        Choice.confirmed = true;
    }
    accept();
}

PrintImageExportChoice ChoosePrintImageExport(QWidget* owner) {
    TFrm_Clt_FrxExport1 dialog(owner);
    // The result code of `exec` isn't needed, since `Choice` tells by itself whether anything was
    // confirmed. It is copied out before the dialog is destroyed.
    dialog.exec();
    return dialog.Choice;
}
