#include "shell/AA_PatchEdit1.h"

#include "core/AppGlobals.h"
#include "core/DataAccess.h"
#include "core/MyAnonymousProcedure.h"
#include "note/CustomerPricePolicy.h"
#include "platform/ui/FixedDialog.h"
#include "shell/WaitLoading1.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int VisibleItems = 20;

struct CodeListKind {
    const char* label;
    const char* table;
    const char* key;
    const char* nameColumn;
};

// Kinds 0 to 8.
constexpr CodeListKind CodeListKinds[] = {
    {"更新产品材质为：", "aa_texture", "textureid", "texture_name"},
    {"更新产品产地为：", "aa_parea", "pareaid", "parea_name"},
    {"更新产品单位为：", "aa_unit", "unitid", "unit_name"},
    {"更新产品品牌为：", "aa_brand", "brandid", "brand_name"},
    {"更新产品颜色为：", "aa_color", "colorid", "color_name"},
    {"更新存放仓库为：", "aa_store", "storeid", "store_name"},
    {"更新包装方式为：", "aa_packingtype", "packingtypeid", "packingtype_name"},
    {"更新批准文号为：", "aa_approvalno", "approvalnoid", "approvalno_name"},
    {"更新客户区域为：", "aa_carea", "careaid", "carea_name"},
};

struct FixedKind {
    int kind;
    const char* label;
    QStringList entries; // values 0, 1, ...
    int preselected;
};

const QList<FixedKind>& fixedKinds() {
    static const QList<FixedKind> kinds = {
        {-10, "更新产品停用标志为：", {QStringLiteral("启用"), QStringLiteral("停用")}, 1},
        {-11, "更新客户停用标志为：", {QStringLiteral("启用"), QStringLiteral("停用")}, 1},
        {-12, "更新客户使用价格为：", PricePolicyNames(), 0},
    };
    return kinds;
}

const CodeListKind* codeListKind(int kind) {
    return kind >= 0 && kind < int(std::size(CodeListKinds)) ? &CodeListKinds[kind] : nullptr;
}

} // namespace

TFrm_AA_PatchEdit1::TFrm_AA_PatchEdit1(QWidget* owner)
    : QDialog(owner), Label4(new QLabel(QStringLiteral("名称："))), BoxGoodsFlag(new QComboBox),
      BitBtn2(new QPushButton(QStringLiteral("确定(&O)"))),
      BitBtn3(new QPushButton(QStringLiteral("取消(&C)"))) {
    setObjectName(QStringLiteral("Frm_AA_PatchEdit1"));
    setWindowTitle(QStringLiteral("批量更新"));
    BoxGoodsFlag->setObjectName(QStringLiteral("BoxGoodsFlag"));
    BoxGoodsFlag->setEditable(false);
    BoxGoodsFlag->setMaxVisibleItems(VisibleItems);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* inner = new QVBoxLayout(frame);
    inner->addStretch();
    inner->addWidget(Label4);
    inner->addWidget(BoxGoodsFlag);
    inner->addStretch();
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
    BitBtn2->setAutoDefault(false);
    BitBtn3->setAutoDefault(false);
    BoxGoodsFlag->installEventFilter(this);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_AA_PatchEdit1::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrm_AA_PatchEdit1::BitBtn3Click);
    ui::makeFixedDialog(this, {347, 165});
}

void TFrm_AA_PatchEdit1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (Kind < 0)
        FillFixedList();
    else
        StartCodeListLoad();
}

void TFrm_AA_PatchEdit1::FillFixedList() {
    BoxGoodsFlag->clear();
    for (const FixedKind& fixed : fixedKinds()) {
        if (fixed.kind != Kind)
            continue;
        for (int value = 0; value < fixed.entries.size(); ++value)
            BoxGoodsFlag->addItem(fixed.entries[value], value);
        Label4->setText(QString::fromUtf8(fixed.label));
        BoxGoodsFlag->setCurrentIndex(fixed.preselected);
    }
}

void TFrm_AA_PatchEdit1::StartCodeListLoad() {
    const CodeListKind* list = codeListKind(Kind);
    if (!list)
        return;
    TableName = QLatin1String(list->table);
    KeyColumn = QLatin1String(list->key);
    NameColumn = QLatin1String(list->nameColumn);
    Label4->setText(QString::fromUtf8(list->label));
    Condition = QStringLiteral("useflag=0");
    StartWorker(this,
                [table = TableName, key = KeyColumn, condition = Condition](Worker<TFrm_AA_PatchEdit1>& w) {
                    const auto wait = w.waitStep(&TFrm_AA_PatchEdit1::SetWaitVisible, WaitTextLoading);
                    auto rows = std::make_shared<db::MemTable>();
                    LoadQuery(*rows, QueryMode::AllRows, SqlFrom::checkedTable(table),
                              SqlColumns("name", {key}, {table}), " name asc", 1, SqlText(condition));
                    w.sync(&TFrm_AA_PatchEdit1::ShowCodeList, rows);
                });
}

void TFrm_AA_PatchEdit1::ShowCodeList(const std::shared_ptr<db::MemTable>& rows) {
    BoxGoodsFlag->clear();
    BoxGoodsFlag->addItem(QString(), 0);
    if (rows->isActive())
        for (int r = 0; r < rows->rowCount(); ++r)
            BoxGoodsFlag->addItem(rows->value(r, 0).toString(), rows->value(r, 1).toInt());
    BoxGoodsFlag->setCurrentIndex(0);
}

void TFrm_AA_PatchEdit1::SetWaitVisible(bool show, const QString& text) {
    SetModalWaitVisible(this, ModalWaitWindow, show, text);
}

bool TFrm_AA_PatchEdit1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == BoxGoodsFlag && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BitBtn2->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_AA_PatchEdit1::BitBtn2Click() {
    if (BoxGoodsFlag->currentIndex() < 0) {
        close();
        return;
    }
    ChosenValue = BoxGoodsFlag->currentData().toInt();
    ChosenText = BoxGoodsFlag->currentText();
    OkFlag = true;
    close();
}

void TFrm_AA_PatchEdit1::BitBtn3Click() {
    close();
}

PatchChoice AskPatchValue(QWidget* owner, int kind) {
    TFrm_AA_PatchEdit1 dialog(owner);
    dialog.Kind = kind;
    dialog.exec();
    PatchChoice choice;
    if (dialog.OkFlag) {
        choice.value = dialog.ChosenValue;
        choice.text = dialog.ChosenText;
        choice.nameColumn = dialog.NameColumn;
    }
    return choice;
}
