/*
 * Tests the dictionary window, in which one list and one editor serve fifteen kinds of entry
 * picked in a tree. DictionaryKinds() supplies each kind's table, key column and captions, and the
 * helpers build their SQL from it, so the same checks can run over every kind. An editor takes its
 * kind from the list when it is built, so a test chooses the kind first and opens the editor
 * after. Later tests follow entries out of the window: through the picker's add button, and from
 * the main window's command to the defaults of a new note.
 */
#include "masterdata/AA_BaseEdit1.h"
#include "masterdata/AA_BaseList.h"

#include "CodeListHosts.h"
#include "MasterDataFixture.h"
#include "bills/AA_ModalAdd1.h"
#include "bills/SS_SaleInfo1.h"
#include "masterdata/MasterDataCommands.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PopupEdit.h"
#include "program/ProgramHooksSetup.h"
#include "shell/AA_OneQuery.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Works like the department fixture, with a kind added: rows are inserted, the list is opened, a
// kind is chosen and an editor is put on the grid.
class Dictionary : public kvxtest::MasterDataTest {
protected:
    std::unique_ptr<TFrm_AA_BaseList> list;

    void TearDown() override {
        list.reset();
        MasterDataTest::TearDown();
    }
    // Writes an entry straight into the kind's table. An ordinary kind takes five columns and five
    // question marks; a remark kind takes a sixth, typeflag, which tells the remark lists apart.
    void addEntry(const DictionaryKind& kind, qint64 id, const QString& name, int defaultflag = 0,
                  int useflag = 0) {
        const QString columns =
            kind.keyField + ",name,namecode,defaultflag,useflag" + (kind.isRemark() ? ",typeflag" : "");
        QVariantList values{id, name, "", defaultflag, useflag};
        // Appended last because typeflag is the last name in the column list; the two must stay in
        // step.
        if (kind.isRemark())
            values << kind.typeflag;
        QStringList marks;
        for (qsizetype i = 0; i < values.size(); ++i)
            marks << "?";
        data().execute(QString("insert into %1(%2) values(%3)").arg(kind.table, columns, marks.join(',')),
                       values);
        // There is one key row per table, not per kind, and it only ever rises here.
        data().execute("insert into xt_tablekey(tablename,maxkey) values(?,?) "
                       "on conflict(tablename) do update set maxkey=max(maxkey,excluded.maxkey)",
                       {kind.table, id});
    }
    // For a remark kind the typeflag test is added with "and", which binds tighter than "or", so a
    // condition containing "or" needs its own parentheses.
    qint64 entries(const DictionaryKind& kind, const QString& where = "1=1",
                   const QVariantList& values = {}) {
        QString condition = where;
        if (kind.isRemark())
            condition += QString(" and typeflag=%1").arg(kind.typeflag);
        return scalar(QString("select count(*) from %1 where %2").arg(kind.table, condition), values)
            .toLongLong();
    }
    // The match is on the tree caption (计量单位), not on the editor's caption (单位). A misspelt
    // caption throws, which GoogleTest reports as a failure of that test.
    static const DictionaryKind& kindNamed(const QString& caption) {
        for (const DictionaryKind& kind : DictionaryKinds())
            if (kind.kindCaption == caption)
                return kind;
        throw std::invalid_argument("no such kind");
    }
    void openList() {
        list = std::make_unique<TFrm_AA_BaseList>();
        list->resize(900, 500);
        list->show();
        settle();
    }
    // Takes the position in the tree. Qt signals no change when the item is already current, so
    // choosing the kind on show relies on its earlier load; the click test below covers reloading.
    void chooseKind(int index) {
        list->TreeView1->setCurrentItem(list->TreeView1->topLevelItem(index));
        settle();
    }
    QStringList listedNames() const {
        QStringList names;
        const db::MemTable& rows = list->FDM_Master1;
        for (int r = 0; r < rows.rowCount(); ++r)
            names << rows.value(r, rows.fieldIndex("name")).toString();
        return names;
    }
    // Shows an entry editor of the list's kind and runs its loads.
    std::unique_ptr<TFrm_AA_BaseEdit1> editor(int openMode, const QString& preset = {}) {
        // The kind is passed in here, so choosing another one in the list comes before this call,
        // not after.
        auto e = std::make_unique<TFrm_AA_BaseEdit1>(list->Kind, list.get());
        e->OpenMode = openMode;
        e->OpenerView = list->cxGDBTV_M;
        e->PresetName = preset;
        e->show();
        settle();
        return e;
    }
};

TEST_F(Dictionary, EachKindListsItsOwnEntriesDefaultsFirstDisabledOnesToo) {
    const QList<DictionaryKind>& kinds = DictionaryKinds();
    // Several tests address kinds by position (3, 12, 13, 14), so a change in the number of kinds
    // should stop here first.
    ASSERT_EQ(kinds.size(), 15);
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        // Ids run 1 to 3 for the first kind, 101 to 103 for the second and so on, so they never
        // collide even where kinds share a table.
        addEntry(kinds[i], 100 * i + 1, kinds[i].kindCaption + "甲");
        addEntry(kinds[i], 100 * i + 2, kinds[i].kindCaption + "乙", 1);
        addEntry(kinds[i], 100 * i + 3, kinds[i].kindCaption + "丙", 0, 1);
    }
    openList();
    EXPECT_EQ(list->windowTitle(), "系统字典");
    EXPECT_EQ(list->TreeView1->currentItem()->text(0), "客户区域"); // it opens on the first kind
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].kindCaption.toStdString());
        chooseKind(int(i));
        EXPECT_EQ(list->TreeView1->topLevelItem(int(i))->text(0), kinds[i].kindCaption);
        const QString k = kinds[i].kindCaption;
        // By name alone the order would be 丙, 乙, 甲. The default 乙 is moved to the front, while the
        // disabled 丙 keeps its place by name.
        EXPECT_EQ(listedNames(), (QStringList{k + "乙", k + "丙", k + "甲"}));
        EXPECT_EQ(list->KeyColumn, kinds[i].keyField);
    }
}

TEST_F(Dictionary, EveryKindAddsEntriesAndRefusesADuplicateName) {
    openList();
    const QList<DictionaryKind>& kinds = DictionaryKinds();
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        const DictionaryKind& kind = kinds[i];
        SCOPED_TRACE(kind.kindCaption.toStdString());
        chooseKind(int(i));
        // Each round ends with a refusal, which would otherwise make the next round's check for no
        // messages fail.
        messages.clear();
        auto e = editor(0);
        EXPECT_EQ(e->windowTitle(), kind.itemCaption);
        EXPECT_EQ(e->Label4->text(), kind.itemCaption + "：");
        // The limit in the box depends on the kind: 255 characters for remarks, 50 for the others.
        EXPECT_EQ(e->Edit1->maxLength(), kind.isRemark() ? 255 : 50);
        const QString name = "常用'名\"; --"; // the same text in every list, the two remark lists included
        e->Edit1->setText(name);
        e->CheckBox2->setChecked(true);
        e->BitBtn1->click(); // 保存新增: stored, the boxes empty for the next one
        settle();
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.lastText().toStdString();
        EXPECT_TRUE(e->Edit1->text().isEmpty());
        // The default mark must not carry over, or the next entry would become a default unasked.
        EXPECT_FALSE(e->CheckBox2->isChecked());
        EXPECT_EQ(entries(kind, "name=? and defaultflag=1 and useflag=0", {name}), 1);
        e->Edit1->setText(name.toUpper());
        e->BitBtn2->click();
        settle();
        EXPECT_EQ(messages.lastText(), kind.itemCaption + "重复！");
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(entries(kind), 1);
        EXPECT_EQ(listedNames(), QStringList{name});
    }
}

TEST_F(Dictionary, AnUpdateWritesOnlyWhatChangedAndRefusesATakenName) {
    const DictionaryKind& units = kindNamed("计量单位");
    addEntry(units, 1, "箱");
    addEntry(units, 2, "个");
    // addEntry leaves the mnemonic empty. With X loaded into the editors, a stale write would show
    // up as X instead of 别处.
    data().execute("update aa_unit set namecode='X'");
    openList();
    chooseKind(3);
    ASSERT_TRUE(list->FDM_Master1.locate("unitid", 1));
    // This editor stays open through the block below and still holds the mnemonic X when it saves
    // at last.
    auto e = editor(1);
    EXPECT_EQ(e->Edit1->text(), "箱");
    // another window changes the mnemonic meanwhile: saving unchanged writes nothing
    {
        auto same = editor(1);
        data().execute("update aa_unit set namecode='别处' where unitid=1");
        same->BitBtn2->click();
        settle();
        EXPECT_FALSE(same->isVisible());
        EXPECT_TRUE(messages.texts().isEmpty());
    }
    EXPECT_EQ(scalar("select namecode from aa_unit where unitid=1").toString(), "别处");
    e->CheckBox1->setChecked(true); // only the disabled flag
    e->BitBtn2->click();
    settle();
    EXPECT_EQ(scalar("select useflag from aa_unit where unitid=1").toInt(), 1);
    // The editor's own mnemonic was out of date, so this holds only if the save left out the
    // untouched column.
    EXPECT_EQ(scalar("select namecode from aa_unit where unitid=1").toString(), "别处");
    ASSERT_TRUE(list->FDM_Master1.locate("unitid", 1));
    EXPECT_TRUE(list->FDM_Master1.boolean("useflag"));

    // a name another entry has, or the entry's own in other letter case: refused, nothing written
    addEntry(units, 3, "kg");
    // The entry was added behind the window; this reloads the list so that locate finds id 3.
    list->N6Click();
    settle();
    // Entry 2, 个, tries 箱, the name of entry 1, which is disabled by now and still blocks it.
    // Entry 3, kg, tries KG, which differs from its own name only in case.
    for (const auto& [id, typed] : std::vector<std::pair<qint64, QString>>{{2, "箱"}, {3, "KG"}}) {
        messages.clear();
        // The row has to be focused first, as the editor in mode 1 opens on it.
        ASSERT_TRUE(list->FDM_Master1.locate("unitid", id));
        auto rename = editor(1);
        rename->Edit1->setText(typed);
        rename->BitBtn2->click();
        settle();
        EXPECT_EQ(messages.lastText(), "保存失败！该资料已存在！") << typed.toStdString();
        EXPECT_TRUE(rename->isVisible());
    }
    EXPECT_EQ(scalar("select name from aa_unit where unitid=2").toString(), "个");
    EXPECT_EQ(scalar("select name from aa_unit where unitid=3").toString(), "kg");
}

TEST_F(Dictionary, TheNameIsRequiredButBlanksAreTakenAsTyped) {
    openList();
    chooseKind(3);
    auto e = editor(0);
    e->BitBtn1->click();
    settle();
    // The message uses the editor's caption 单位, not the tree's 计量单位.
    EXPECT_EQ(messages.lastText(), "单位不能为空，请重新输入！");
    EXPECT_EQ(entries(kindNamed("计量单位")), 0);
    e->Edit1->setText(" ");
    e->BitBtn1->click();
    settle();
    // One blank counts as a name and is stored untrimmed.
    EXPECT_EQ(entries(kindNamed("计量单位"), "name=' '"), 1);
    // leaving the name fills an empty mnemonic, never a typed one
    e->Edit1->setText("千克");
    emit e->Edit1->editingFinished();
    // The mnemonic is made of the pinyin initials: 千 qian, 克 ke, so QK.
    EXPECT_EQ(e->Edit2->text(), "QK");
    e->Edit2->setText("kg");
    emit e->Edit1->editingFinished();
    EXPECT_EQ(e->Edit2->text(), "kg");
}

TEST_F(Dictionary, TheButtonsFollowTheRights) {
    openList();
    // The fixture logs in as administrator; another role is needed for the right codes to decide.
    CurrentRoleText = "其他权限";
    for (const auto& [rights, add, change] : std::vector<std::tuple<QString, bool, bool>>{
             {"0100102-0100103", true, false}, {"0100102-0100104", false, true}, {"0100102", false, false}}) {
        // Set before the editor is built, which then shows its buttons according to these codes.
        CurrentRightCodes = rights;
        auto e = editor(0);
        // Code 0100103 enables BitBtn1 and 0100104 enables BitBtn2, independently of each other
        // and even though the editor is open for a new entry. BitBtn3 stays usable in all three
        // cases.
        EXPECT_EQ(e->BitBtn1->isEnabled(), add) << rights.toStdString();
        EXPECT_EQ(e->BitBtn2->isEnabled(), change) << rights.toStdString();
        EXPECT_TRUE(e->BitBtn3->isEnabled());
    }
    CurrentRightCodes = "0100102";
    // No WhenModal is armed, since the refusal is expected as a message before any editor opens.
    list->SpBtAddClick();
    EXPECT_EQ(messages.lastText(),
              "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基础数据->员工资料->"
              "系统字典中添加【新增】权限！");
}

TEST_F(Dictionary, ClickingAKindLoadsItAgainAlsoWhenItIsTheChosenOne) {
    addEntry(kindNamed("客户区域"), 1, "东区");
    addEntry(kindNamed("计量单位"), 2, "箱");
    openList();
    ASSERT_EQ(listedNames(), QStringList{"东区"});
    // Sends a real mouse click to the viewport, whose coordinates visualItemRect uses. Setting the
    // current item in code would not do, because nothing changes when the item is already chosen.
    const auto click = [&](int index) {
        QTreeWidget* tree = list->TreeView1;
        const QRect at = tree->visualItemRect(tree->topLevelItem(index));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at.center());
        settle();
    };
    const int units = 3; // 计量单位
    // Another kind, then the same kind again after an entry came in behind the window.
    click(units);
    EXPECT_EQ(listedNames(), QStringList{"箱"});
    addEntry(kindNamed("计量单位"), 3, "个");
    click(units);
    EXPECT_EQ(listedNames(), (QStringList{"个", "箱"}));
    // The first kind, chosen when the window opened, reloads on its own click too.
    addEntry(kindNamed("客户区域"), 4, "西区");
    click(0);
    EXPECT_EQ(listedNames(), (QStringList{"东区", "西区"}));
    // Moving with the keyboard loads each kind it reaches.
    QTest::keyClick(list->TreeView1, Qt::Key_Down);
    settle();
    // The last click left the first kind current, so one press of Down reaches position 1.
    EXPECT_EQ(list->Kind.kindCaption, list->TreeView1->topLevelItem(1)->text(0));
}

TEST_F(Dictionary, DeletingARemarkLeavesTheOtherRemarkList) {
    // Both remark lists get the same text under different ids, so a delete that went by name would
    // empty both.
    addEntry(kindNamed("送货备注"), 1, "轻放");
    addEntry(kindNamed("送货说明"), 2, "轻放");
    openList();
    // Position 13 is 送货备注, whose rows have typeflag 0; position 14 is 送货说明.
    chooseKind(13);
    EXPECT_EQ(listedNames(), QStringList{"轻放"});
    list->cxGDBTV_M->selectAll();
    list->SpBtDeleteClick();
    settle();
    EXPECT_TRUE(listedNames().isEmpty());
    EXPECT_EQ(scalar("select count(*) from aa_remark where typeflag=0").toInt(), 0);
    chooseKind(14);
    EXPECT_EQ(listedNames(), QStringList{"轻放"});
}

TEST_F(Dictionary, ThePickersAddStoresTheEntryAsTheDictionaryDoes) {
    AppHooks = ProgramHooksOfTheProgram();
    addEntry(kindNamed("收款方式"), 1, "现金");
    kvxtest::OneQueryHost host;
    // One new name and one that is already taken. The last column is the refusal expected, empty
    // where the save should succeed.
    for (const auto& [table, key, typed, refusal] :
         std::vector<std::tuple<QString, QString, QString, QString>>{
             {"aa_unit", "unitid", "吨", ""}, {"aa_chargetype", "chargetypeid", "现金", "方式重复！"}}) {
        SCOPED_TRACE(table.toStdString());
        messages.clear();
        host.search(table, key, typed);
        QString caption, name, mnemonic;
        kvxtest::WhenModal<TFrm_AA_BaseEdit1>([&](TFrm_AA_BaseEdit1* e) {
            settle(); // its load may not have started when it comes up
            caption = e->windowTitle();
            name = e->Edit1->text();
            mnemonic = e->Edit2->text();
            e->BitBtn2->click();
            settle();
            // A refused editor stays open and would keep the picker's click below from returning,
            // so it is cancelled here.
            if (e->isVisible())
                e->BitBtn3->click();
        });
        host.picker->SpBtAdd->click();
        settle();
        EXPECT_EQ(name, typed);
        // The name was preset, not typed and left, so no mnemonic has been filled in by this
        // point.
        EXPECT_TRUE(mnemonic.isEmpty());
        // The refused entry, cancelled, is asked about before it goes.
        EXPECT_EQ(messages.texts().value(0), refusal);
        // One row in both cases: 吨 has just been stored, and 现金 was there before and was not
        // doubled.
        EXPECT_EQ(scalar(QString("select count(*) from %1 where name=?").arg(table), {typed}).toInt(), 1);
        if (refusal.isEmpty()) {
            EXPECT_EQ(caption, "单位");
            EXPECT_TRUE(host.picker->FDM_Pop.locate("name", typed));
        }
    }
}

// The window from the ribbon, a default entry changed in it, and the next new note.
TEST_F(Dictionary, DefaultsChangedInTheWindowPrefillTheNextNewNote) {
    RegisterMasterDataCommands();
    addEntry(kindNamed("送货批号"), 1, "A批", 1, 1); // a disabled default never prefills
    addEntry(kindNamed("送货批号"), 2, "B批", 1);
    addEntry(kindNamed("交货方式"), 1, "自提");
    addEntry(kindNamed("交货方式"), 2, "送货上门", 1);
    addEntry(kindNamed("送货车号"), 1, "沪A1234", 1);
    addEntry(kindNamed("收款方式"), 1, "现金", 1);
    addEntry(kindNamed("收款方式"), 2, "月结");
    addEntry(kindNamed("送货备注"), 1, "乙备注");
    addEntry(kindNamed("送货备注"), 2, "甲备注", 1);
    addEntry(kindNamed("送货说明"), 3, "行说明");
    TFrm_Main main;
    // The global points to a local window, so it is set back to null before the test ends.
    Frm_Main = &main;
    main.show();
    EXPECT_TRUE(main.CommandAction("B_B_BaseList")->isEnabled());
    EXPECT_TRUE(main.CommandAction("B_B_DepartmentList")->isEnabled());
    bool changed = false;
    // Two modal handlers nest here: this one works in the list's dialog and arms a second for the
    // editor that its edit button opens.
    kvxtest::WhenModal<QDialog>([&](QDialog* dialog) {
        settle();
        auto* window = dialog->findChild<TFrm_AA_BaseList*>();
        // A failed ASSERT leaves only this handler, not the test; the flag changed, checked later,
        // tells whether it ran to its end.
        ASSERT_TRUE(window);
        window->TreeView1->setCurrentItem(window->TreeView1->topLevelItem(12)); // 收款方式
        settle();
        ASSERT_TRUE(window->FDM_Master1.locate("name", "月结"));
        kvxtest::WhenModal<TFrm_AA_BaseEdit1>([&](TFrm_AA_BaseEdit1* e) {
            settle(); // its load may not have started when it comes up
            e->CheckBox2->setChecked(true);
            e->BitBtn2->click();
        });
        window->SpBtEditClick();
        settle();
        // The old default is cleared directly in the table, which leaves 月结 as the only default
        // whatever the save did with 现金.
        data().execute("update aa_chargetype set defaultflag=0 where name='现金'");
        changed = true;
        // Closing the window ends the dialog, and RunMainCommand below can return.
        window->SpBtCloseClick();
    });
    EXPECT_TRUE(RunMainCommand(main, "B_B_BaseList"));
    EXPECT_TRUE(changed);
    EXPECT_FALSE(main.findChild<TFrm_AA_BaseList*>()); // freed with its dialog
    Frm_Main = nullptr;

    // Opened only now, after the defaults have changed, since the note is to show the new ones.
    const auto note = kvxtest::OpenNewNote();
    TFrm_SS_SaleInfo1* f = note->BillFrame;
    EXPECT_EQ(f->Box_Batchno->text(), "B批");
    EXPECT_EQ(f->Box_Deliverytype->text(), "送货上门");
    EXPECT_EQ(f->Box_Carno->text(), "沪A1234");
    EXPECT_EQ(f->Box_SKFS->text(), "月结");
    QStringList remarks;
    for (int i = 0; i < f->Edit2->count(); ++i)
        remarks << f->Edit2->itemText(i);
    // By code point 乙 would precede 甲, so the default mark is what puts 甲备注 first. 行说明 is missing
    // because it belongs to the other remark list.
    EXPECT_EQ(remarks, (QStringList{"甲备注", "乙备注"}));
}

} // namespace
