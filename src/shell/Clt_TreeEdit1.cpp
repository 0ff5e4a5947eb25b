/*
 * Edits one node of a category tree and writes it to the table named by TableName. showEvent takes
 * the starting texts and the rights, so the caller must fill in the mode, ids and boxes first.
 * Both save buttons go through SaveNode, which branches to an update or, by way of NextLevelCode,
 * to an insert. Closing passes through done, which compares the boxes with OldName and OldCode and
 * may ask; a successful save moves these two along, so stored text is not asked about again.
 */
#include "shell/Clt_TreeEdit1.h"

#include "core/DataConnection.h"
#include "core/Pinyin.h"
#include "core/Rights.h"
#include "core/ui/Messages.h"
#include "platform/ui/FixedDialog.h"
#include "shell/CategoryTree.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int TextLength = 50;

// The rights of the editor's two save buttons by table: new, change.
struct EditRights {
    QString create;
    QString change;
};

// Any table other than aa_goodstype gets the 004 codes. They match the codes that rightCode in
// Clt_TreeList.cpp joins, for example 01 + 007 + 03 = 0100703 for a new goods category.
EditRights editRightsOf(const QString& table) {
    if (table == QLatin1String("aa_goodstype"))
        return {QStringLiteral("0100703"), QStringLiteral("0100704")};
    return {QStringLiteral("0100403"), QStringLiteral("0100404")};
}

// Table and key names are joined into the SQL as plain text, so NextLevelCode lets just these two
// fixed pairs through.
bool isCategoryTable(const QString& table, const QString& keyField) {
    return (table == QLatin1String("aa_companytype") && keyField == QLatin1String("companytypeid")) ||
           (table == QLatin1String("aa_goodstype") && keyField == QLatin1String("goodstypeid"));
}

// A condition no row meets.
SqlCondition noRow(const QString& keyField) {
    // Used to switch a duplicate check off; it relies on key values not being negative.
    return SqlText(keyField + QStringLiteral("<0"));
}

qint64 countRows(db::Connection& c, const QString& table, const QString& keyField,
                 const SqlCondition& condition) {
    return c
        .scalar(QStringLiteral("select count(") + keyField + QStringLiteral(") as iCnt from ") + table +
                    QStringLiteral(" where ") + condition.text(),
                condition.values())
        .toLongLong();
}

// The prefix of the parent's level and the highest code one level below it.
QString newLevelCode(db::Connection& c, const QString& table, const QString& keyField, int parentId,
                     bool* overflow) {
    QString prefix;
    QString highest;
    // Top-level nodes have no prefix, so it stays empty and the highest code is sought among the
    // rows with parentid -1.
    if (parentId == -1) {
        highest = c.scalar(QStringLiteral("select max(levelcode) as mLV from ") + table +
                           QStringLiteral(" where parentid=-1"))
                      .toString();
    } else {
        prefix = c.scalar(QStringLiteral("select levelcode from ") + table + QStringLiteral(" where ") +
                              keyField + QStringLiteral("=?"),
                          {parentId})
                     .toString();
        // The two underscores match exactly two characters. With the prefix 0102 the pattern is
        // 0102__, which finds 010205 but not the deeper 01020501, so the maximum is taken over the
        // next level alone.
        highest = c.scalar(QStringLiteral("select max(levelcode) as mLV from ") + table +
                               QStringLiteral(" where levelcode like ?"),
                           {prefix + QStringLiteral("__")})
                      .toString();
    }
    return NextSiblingLevelCode(prefix, highest, overflow);
}

} // namespace

QString NextLevelCode(db::MemTable* target, const QString& table, const ColumnValues& values,
                      const SqlCondition& duplicateCondition, const QString& keyField, int parentId,
                      const QString& code) {
    if (!isCategoryTable(table, keyField))
        return QStringLiteral("保存失败！");
    QString levelCode;
    try {
        db::PooledConnection c = OpenDataConnection();
        bool overflow = false;
        levelCode = newLevelCode(*c, table, keyField, parentId, &overflow);
        if (overflow)
            return QStringLiteral("节点溢出！");
        if (levelCode.isEmpty())
            return QStringLiteral("保存失败！");
        if (countRows(*c, table, keyField, duplicateCondition) > 0)
            return QStringLiteral("编号重复，请重新输入！");
        // The top level, -1, has no row to look for. For other parents this must come before the
        // insert, because the level code was built from the parent's row and means nothing once
        // that row is gone.
        if (parentId > 0 && countRows(*c, table, keyField, SqlText::equals(keyField, parentId)) == 0)
            return QStringLiteral("您所选择的隶属于(父项)已被其他用户删除，请重新选择！");
    } catch (const std::exception&) {
        return QStringLiteral("保存失败！");
    }
    ColumnValues row = values;
    // With no code typed and a level code of 010206, both columns receive 010206; a typed code A7
    // goes into tablecode only.
    row.append({QStringLiteral("tablecode"), code.isEmpty() ? levelCode : code});
    row.append({QStringLiteral("levelcode"), levelCode});
    return InsertTableRow(ReadBack::No, target, table, row, duplicateCondition, QString(), keyField,
                          CodeColumn::AsGiven, 0, SqlFrom::checkedTable(table), "*");
}

TFrm_Clt_TreeEdit1::TFrm_Clt_TreeEdit1(QWidget* owner)
    : QDialog(owner), Label4(new QLabel(QStringLiteral("名称："), this)), Edit1(new QLineEdit(this)),
      Label1(new QLabel(QStringLiteral("编号："), this)), Edit2(new QLineEdit(this)),
      Label2(new QLabel(QStringLiteral("(新增时留空，系统自动编号)"), this)),
      BitBtn1(new QPushButton(QStringLiteral("保存新增(&S)"), this)),
      BitBtn2(new QPushButton(QStringLiteral("保存退出(&A)"), this)),
      BitBtn3(new QPushButton(QStringLiteral("取消退出(&C)"), this)) {
    setObjectName(QStringLiteral("Frm_Clt_TreeEdit1"));
    setWindowTitle(QStringLiteral("分类资料"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit1->setMaxLength(TextLength);
    Edit2->setMaxLength(TextLength);
    auto* fields = new QGridLayout;
    fields->addWidget(Label4, 0, 0);
    fields->addWidget(Edit1, 0, 1, 1, 2);
    fields->addWidget(Label1, 1, 0);
    fields->addWidget(Edit2, 1, 1);
    fields->addWidget(Label2, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn3}) {
        // Otherwise Enter could press a button of the dialog; here eventFilter uses Enter to move
        // the focus.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_Clt_TreeEdit1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_Clt_TreeEdit1::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrm_Clt_TreeEdit1::BitBtn3Click);
    ui::makeFixedDialog(this, {347, 138});
}

void TFrm_Clt_TreeEdit1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const EditRights rights = editRightsOf(TableName);
    BitBtn1->setEnabled(HasRight(rights.create));
    BitBtn2->setEnabled(HasRight(rights.change));
    OldName = EditMode == 2 ? Edit1->text() : QString();
    OldCode = EditMode == 2 ? Edit2->text() : QString();
    Cancelled = 0;
    Edit1->setFocus();
    Edit1->end(false);
}

bool TFrm_Clt_TreeEdit1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == Edit1) {
                Edit2->setFocus();
                return true;
            }
            // Goes to the first save button that the rights leave enabled, or to BitBtn3 when both
            // are off.
            if (watched == Edit2) {
                (BitBtn1->isEnabled() ? BitBtn1 : BitBtn2->isEnabled() ? BitBtn2 : BitBtn3)->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Leaves the editor open after saving, so several new nodes can be entered in a row.
void TFrm_Clt_TreeEdit1::BitBtn1Click() {
    SaveNode();
}

void TFrm_Clt_TreeEdit1::BitBtn2Click() {
    if (SaveNode())
        close();
}

void TFrm_Clt_TreeEdit1::BitBtn3Click() {
    // Must be set before close, which leads to done and on to hasUnsavedWork; otherwise the user
    // would be asked about changes just given up.
    Cancelled = 1;
    close();
}

// Not calling the base keeps the dialog open. Esc, the window's close button and close() all
// arrive here through reject.
void TFrm_Clt_TreeEdit1::done(int result) {
    if (ConfirmClose())
        QDialog::done(result);
}

bool TFrm_Clt_TreeEdit1::hasUnsavedWork() const {
    const bool changed = Edit1->text() != OldName || Edit2->text() != OldCode;
    const QPushButton* save = EditMode == 0 ? BitBtn1 : BitBtn2;
    // Without the right to save, the question would offer something the user cannot do, so the
    // editor just closes.
    return changed && !Cancelled && save->isEnabled();
}

bool TFrm_Clt_TreeEdit1::ConfirmClose() {
    if (!hasUnsavedWork())
        return true;
    switch (AskYesNoCancel(QStringLiteral("当前数据已更改，是否保存？"))) {
    case ui::MessageAnswer::Yes:
        // A save that fails returns false and so keeps the editor open.
        return SaveNode();
    case ui::MessageAnswer::No:
        return true;
    default:
        return false;
    }
}

bool TFrm_Clt_TreeEdit1::SaveNode() {
    const QString name = Edit1->text();
    const QString code = Edit2->text();
    if (name.isEmpty()) {
        ShowInfo(QStringLiteral("名称不能为空！"));
        Edit1->setFocus();
        return false;
    }
    const QString nameCode = PinyinInitials(name);
    return EditMode == 2 ? SaveChange(name, code, nameCode) : SaveNew(name, code, nameCode);
}

bool TFrm_Clt_TreeEdit1::SaveChange(const QString& name, const QString& code, const QString& nameCode) {
    // Counts as success but leaves Saved alone, since nothing was written that the tree would have
    // to reload.
    if (name == OldName && code == OldCode)
        return true;
    ColumnValues set;
    if (name != OldName)
        set << ColumnValue{QStringLiteral("name"), name} << ColumnValue{QStringLiteral("namecode"), nameCode};
    set << ColumnValue{QStringLiteral("tablecode"), code};
    const SqlCondition node = SqlText::equals(KeyField, NodeId);
    // An unchanged code would match the node's own row and be refused as a duplicate, so the check
    // is switched off then.
    const SqlCondition duplicate =
        code != OldCode ? SqlText::equals(QStringLiteral("tablecode"), code) : noRow(KeyField);
    const QString result = UpdateTableRows(ReadBack::No, &FDM_Edit1, TableName, set, node, duplicate, node,
                                           SqlFrom::checkedTable(TableName), KeyField, "*");
    if (!result.isEmpty()) {
        ShowInfo(result);
        return false;
    }
    // Makes the stored values the new baseline, for a further change as well as for closing.
    OldName = name;
    OldCode = code;
    Saved = 1;
    return true;
}

bool TFrm_Clt_TreeEdit1::SaveNew(const QString& name, const QString& code, const QString& nameCode) {
    const ColumnValues values = {{QStringLiteral("name"), name},
                                 {QStringLiteral("namecode"), nameCode},
                                 {QStringLiteral("parentid"), ParentId}};
    const SqlCondition duplicate =
        code.isEmpty() ? noRow(KeyField) : SqlText::equals(QStringLiteral("tablecode"), code);
    const QString result = NextLevelCode(&FDM_Edit1, TableName, values, duplicate, KeyField, ParentId, code);
    if (!result.isEmpty()) {
        ShowInfo(result);
        return false;
    }
    // Ready for the next node under the same parent. The code stays in its box, so OldCode must
    // equal it or closing would ask about unsaved text.
    Edit1->clear();
    OldName.clear();
    OldCode = code;
    Edit1->setFocus();
    Saved = 1;
    return true;
}
