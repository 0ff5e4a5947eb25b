#include "shell/CategoryTree.h"
#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "shell/Clt_TreeEdit1.h"
#include "shell/Clt_TreeList.h"
#include "support/MessageRecorder.h"
#include "support/TempAppFolder.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

struct CodeCase {
    const char* name;
    QString prefix;
    QString highest;
    QString next; // "" overflow
};

class NextSibling : public ::testing::TestWithParam<CodeCase> {};

TEST_P(NextSibling, countsUpInTheAlphabet) {
    bool overflow = true;
    EXPECT_EQ(NextSiblingLevelCode(GetParam().prefix, GetParam().highest, &overflow), GetParam().next);
    EXPECT_EQ(overflow, GetParam().next.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(, NextSibling,
                         ::testing::Values(CodeCase{"firstTopLevel", "", "", "01"},
                                           CodeCase{"secondTopLevel", "", "01", "02"},
                                           CodeCase{"afterNineALetter", "", "09", "0a"},
                                           CodeCase{"afterZTheNextTen", "", "0z", "10"},
                                           CodeCase{"lastBeforeTheEnd", "", "zy", "zz"},
                                           CodeCase{"usedUp", "", "zz", ""},
                                           CodeCase{"firstChild", "0a", "", "0a01"},
                                           CodeCase{"childAfterChild", "0a", "0a1z", "0a20"},
                                           CodeCase{"childrenUsedUp", "0a", "0azz", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NextSiblingOfStrangeCodes, givesNoCodeAndNoOverflow) {
    bool overflow = true;
    EXPECT_TRUE(NextSiblingLevelCode("", "0#", &overflow).isEmpty());
    EXPECT_FALSE(overflow);
}

// A category table in a program folder, the operator an administrator.
class CategoryTest : public ::testing::Test {
protected:
    kvxtest::TempAppFolder folder;
    kvxtest::TestPool pool{folder};
    kvxtest::MessageRecorder messages;
    db::Connection connection{folder.dataFile()};
    db::MemTable target;

    void SetUp() override { CurrentRoleText = "管理员权限"; }
    void TearDown() override {
        WaitForWorkers();
        CurrentRoleText.clear();
        CurrentRightCodes.clear();
    }
    QString add(int parentId, const QString& name, const QString& code = {}) {
        const SqlCondition duplicate =
            code.isEmpty() ? SqlText("goodstypeid<0") : SqlText::equals("tablecode", code);
        return NextLevelCode(&target, "aa_goodstype",
                             {{"name", name}, {"namecode", name}, {"parentid", parentId}}, duplicate,
                             "goodstypeid", parentId, code);
    }
    QString column(const QString& name, const char* field) {
        return connection
            .scalar(QStringLiteral("select %1 from aa_goodstype where name=?").arg(field), {name})
            .toString();
    }
    int idOf(const QString& name) { return column(name, "goodstypeid").toInt(); }
    int rows() { return connection.scalar("select count(*) from aa_goodstype").toInt(); }
    void addRow(int id, int parent, const QString& name, const QString& level) {
        connection.execute(
            "insert into aa_goodstype(goodstypeid,parentid,name,levelcode,tablecode) values(?,?,?,?,?)",
            {id, parent, name, level, level});
    }
};

TEST_F(CategoryTest, newNodesGetLevelCodesAtEveryDepth) {
    EXPECT_EQ(add(-1, "五金"), "");
    EXPECT_EQ(add(-1, "建材"), "");
    EXPECT_EQ(add(idOf("五金"), "螺丝"), "");
    EXPECT_EQ(add(idOf("五金"), "螺母"), "");
    EXPECT_EQ(add(idOf("螺母"), "六角螺母"), "");
    EXPECT_EQ(column("五金", "levelcode"), "01");
    EXPECT_EQ(column("建材", "levelcode"), "02");
    EXPECT_EQ(column("螺丝", "levelcode"), "0101");
    EXPECT_EQ(column("螺母", "levelcode"), "0102");
    EXPECT_EQ(column("六角螺母", "levelcode"), "010201");
    EXPECT_EQ(column("六角螺母", "tablecode"), "010201");
    EXPECT_EQ(column("六角螺母", "parentid").toInt(), idOf("螺母"));
}

TEST_F(CategoryTest, theHighestSiblingDecidesAfterDeletions) {
    for (const char* name : {"甲", "乙", "丙"})
        ASSERT_EQ(add(-1, name), "");
    connection.execute("delete from aa_goodstype where name='乙'");
    EXPECT_EQ(add(-1, "丁"), "");
    EXPECT_EQ(column("丁", "levelcode"), "04");
    connection.execute("delete from aa_goodstype where name='丁'");
    EXPECT_EQ(add(-1, "戊"), "");
    EXPECT_EQ(column("戊", "levelcode"), "04");
}

TEST_F(CategoryTest, aUsedUpLevelWritesNothing) {
    addRow(1, -1, "父", "05");
    addRow(2, 1, "末", "05zz");
    EXPECT_EQ(add(1, "再一个"), "节点溢出！");
    EXPECT_EQ(rows(), 2);
    addRow(3, -1, "顶", "zz");
    EXPECT_EQ(add(-1, "再一个"), "节点溢出！");
    EXPECT_EQ(rows(), 3);
}

TEST_F(CategoryTest, typedCodesAreKeptExactlyAndNeverTwice) {
    EXPECT_EQ(add(-1, "五金", "A'01"), "");
    EXPECT_EQ(column("五金", "tablecode"), "A'01");
    EXPECT_EQ(add(-1, "建材", "A'01"), "编号重复，请重新输入！");
    EXPECT_EQ(rows(), 1);
}

TEST_F(CategoryTest, aParentDeletedMeanwhileIsReported) {
    addRow(4, -1, "父", "01");
    connection.execute("delete from aa_goodstype");
    EXPECT_EQ(add(4, "子"), "您所选择的隶属于(父项)已被其他用户删除，请重新选择！");
    EXPECT_EQ(rows(), 0);
}

TEST_F(CategoryTest, theTreeFollowsParentsInRowOrder) {
    addRow(1, -1, "五金", "01");
    addRow(2, 1, "螺丝", "0101");
    addRow(3, 99, "孤儿", "09");
    addRow(4, 1, "螺母", "0102");
    addRow(5, 6, "环甲", "03");
    addRow(6, 5, "环乙", "04");
    db::Statement st = connection.prepare("select * from aa_goodstype order by goodstypeid");
    db::MemTable categories;
    categories.load(st);
    QTreeWidget tree;
    BuildCategoryTree(categories, true, &tree, "goodstypeid");
    ASSERT_GE(tree.topLevelItemCount(), 2);
    QTreeWidgetItem* root = tree.topLevelItem(0);
    EXPECT_EQ(root->text(0), "全部");
    EXPECT_EQ(NodeData(root).id, -1);
    EXPECT_EQ(NodeData(root).levelcode, "-1");
    EXPECT_TRUE(root->isExpanded());
    ASSERT_EQ(root->childCount(), 1);
    QTreeWidgetItem* hardware = root->child(0);
    EXPECT_FALSE(hardware->isExpanded());
    ASSERT_EQ(hardware->childCount(), 2);
    EXPECT_EQ(hardware->child(0)->text(0), "螺丝");
    EXPECT_EQ(hardware->child(1)->text(0), "螺母");
    EXPECT_EQ(NodeData(hardware->child(1)).levelcode, "0102");
    QStringList topLevel;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        topLevel << tree.topLevelItem(i)->text(0);
    EXPECT_TRUE(topLevel.contains("孤儿"));
    EXPECT_TRUE(topLevel.contains("环乙") || topLevel.contains("环甲"));

    BuildCategoryTree(categories, false, &tree, "goodstypeid");
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "五金");
    categories.close();
    BuildCategoryTree(categories, true, &tree, "goodstypeid");
    EXPECT_EQ(tree.topLevelItemCount(), 1);
}

TEST_F(CategoryTest, deletingAnyCategoryARecordUsesIsRefused) {
    addRow(1, -1, "五金", "01");
    addRow(2, -1, "建材", "02");
    connection.execute("insert into aa_goods(goodsid,name,goodstypeid) values(1,'螺丝',1)");
    connection.execute("insert into aa_companytype(companytypeid,parentid,name,levelcode) values(3,-1,'批发',"
                       "'01')");
    connection.execute("insert into aa_company(companyid,name,companytypeid) values(1,'张三',3)");
    EXPECT_EQ(DeleteTableRows("aa_goodstype", SqlText::equals("goodstypeid", 1)),
              "该类别已被产品引用，不能删除！");
    EXPECT_EQ(DeleteTableRows("aa_goodstype", {}), "该类别已被产品引用，不能删除！");
    EXPECT_EQ(DeleteTableRows("aa_companytype", {}), "该类别已被客户引用，不能删除！");
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(DeleteTableRows("aa_goodstype", SqlText::equals("goodstypeid", 2)), "");
    EXPECT_EQ(rows(), 1);
}

// The tree window of goods categories over three categories, one of them used by a product.
class TreeWindowTest : public CategoryTest {
protected:
    std::unique_ptr<TFrm_Clt_TreeList> window;

    void SetUp() override {
        CategoryTest::SetUp();
        addRow(1, -1, "五金", "01");
        addRow(2, 1, "螺丝", "0101");
        addRow(3, -1, "建材", "02");
        connection.execute("insert into aa_goods(goodsid,name,goodstypeid) values(1,'木板',3)");
        connection.execute("insert into xt_tablekey(tablename,maxkey) values('aa_goodstype',3)");
    }
    void TearDown() override {
        WaitForWorkers();
        window.reset();
        CategoryTest::TearDown();
    }
    void open(int pickMode) {
        window = std::make_unique<TFrm_Clt_TreeList>();
        window->PickMode = pickMode;
        window->TableName = "aa_goodstype";
        window->KeyField = "goodstypeid";
        window->show();
        loaded();
    }
    void loaded() {
        ASSERT_TRUE(QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 5000));
        QApplication::processEvents();
    }
    QTreeWidgetItem* node(const QString& name) {
        const auto found = window->TreeView1->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void select(const QString& name) {
        window->TreeView1->clearSelection();
        window->TreeView1->setCurrentItem(node(name));
    }
};

TEST_F(TreeWindowTest, aNodeWithChildrenOrUsedByAProductIsNotDeleted) {
    open(0);
    EXPECT_TRUE(window->isEnabled());
    select("五金");
    window->SpBtDelete->click();
    EXPECT_EQ(messages.lastText(), "该类别包含下级分类，请先删除下级分类！");
    select("建材");
    window->SpBtDelete->click();
    EXPECT_EQ(messages.lastText(), "该类别已被产品引用，不能删除！");
    EXPECT_NE(node("建材"), nullptr);
    select("螺丝");
    window->SpBtDelete->click();
    EXPECT_EQ(node("螺丝"), nullptr);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(messages.requests().first().text, "是否确定删除数据？");
}

TEST_F(TreeWindowTest, deletingWithoutTheRightIsRefused) {
    CurrentRoleText = "其他权限";
    CurrentRightCodes = "0100702-0100703";
    open(0);
    select("螺丝");
    window->SpBtDelete->click();
    EXPECT_EQ(messages.texts(),
              QStringList{"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工"
                          "目录->员工资料->产品分类中添加【删除】权限！"});
    EXPECT_EQ(rows(), 3);
}

TEST_F(TreeWindowTest, anAddUnderTheSelectedNodeReloadsTheTree) {
    open(0);
    select("五金");
    QTimer::singleShot(0, [] {
        auto* editor = qobject_cast<TFrm_Clt_TreeEdit1*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->EditMode, 1);
        editor->Edit1->setText("螺母");
        editor->BitBtn2->click();
        if (editor->isVisible())
            editor->BitBtn3->click();
    });
    window->SpBtAdd2->click();
    loaded();
    ASSERT_NE(node("螺母"), nullptr);
    EXPECT_EQ(NodeData(node("螺母")).levelcode, "0102");
    EXPECT_EQ(node("螺母")->parent(), node("五金"));
}

TEST_F(TreeWindowTest, pickingTheRootGivesAllCategories) {
    QTimer::singleShot(0, [] {
        auto* shown = qobject_cast<TFrm_Clt_TreeList*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return RunningWorkerCount() == 0 && shown->isEnabled(); }, 5000));
        EXPECT_TRUE(shown->SpBtAdd1->isHidden());
        EXPECT_FALSE(shown->SpeedButton1->isHidden());
        shown->TreeView1->setCurrentItem(shown->TreeView1->topLevelItem(0));
        shown->SpeedButton1->click();
        shown->reject();
    });
    const PickedCategory picked = PickCategory(nullptr, "aa_goodstype", "goodstypeid", "产品分类");
    EXPECT_TRUE(picked.picked);
    EXPECT_EQ(picked.node.id, -1);
    EXPECT_EQ(picked.node.name, "全部");
}

TEST_F(TreeWindowTest, pickingWithoutASelectionAsksForOne) {
    open(1);
    window->TreeView1->clearSelection();
    window->TreeView1->setCurrentItem(nullptr);
    window->SpeedButton1->click();
    EXPECT_EQ(messages.lastText(), "请先选择类别！");
    EXPECT_EQ(window->Picked, 0);
}

class NodeEditorTest : public CategoryTest {
protected:
    TFrm_Clt_TreeEdit1 editor;

    void show(int mode, int nodeId, const QString& name, const QString& code) {
        editor.EditMode = mode;
        editor.NodeId = nodeId;
        editor.ParentId = -1;
        editor.Edit1->setText(name);
        editor.Edit2->setText(code);
        editor.TableName = "aa_goodstype";
        editor.KeyField = "goodstypeid";
        editor.show();
    }
};

TEST_F(NodeEditorTest, aChangeOfTheNameKeepsCodeAndLevel) {
    addRow(1, -1, "五金", "01");
    show(2, 1, "五金", "01");
    editor.Edit1->setText("五金工具");
    editor.BitBtn2->click();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.Saved, 1);
    EXPECT_EQ(column("五金工具", "tablecode"), "01");
    EXPECT_EQ(column("五金工具", "levelcode"), "01");
    EXPECT_EQ(column("五金工具", "namecode"), "WJGJ");
}

TEST_F(NodeEditorTest, aCodeAnotherCategoryHasIsRefused) {
    addRow(1, -1, "五金", "01");
    addRow(2, -1, "建材", "02");
    show(2, 2, "建材", "02");
    editor.Edit2->setText("01");
    editor.BitBtn2->click();
    EXPECT_EQ(messages.texts(), QStringList{"保存失败！该资料已存在！"});
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(column("建材", "tablecode"), "02");
}

TEST_F(NodeEditorTest, saveAndNewKeepsTheEditorOpenForTheNext) {
    show(0, 0, "", "");
    editor.Edit1->setText("五金");
    editor.BitBtn1->click();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(editor.Edit1->text().isEmpty());
    editor.Edit1->setText("");
    editor.BitBtn1->click();
    EXPECT_EQ(messages.lastText(), "名称不能为空！");
    editor.Edit1->setText("建材");
    editor.BitBtn1->click();
    EXPECT_EQ(column("建材", "levelcode"), "02");
    EXPECT_EQ(editor.Saved, 1);
}

TEST_F(NodeEditorTest, closingWithAChangeAsksWhetherToSave) {
    show(0, 0, "", "");
    editor.Edit1->setText("五金");
    messages.queueAnswer(ui::MessageAnswer::Cancel);
    editor.close();
    EXPECT_TRUE(editor.isVisible());
    messages.queueAnswer(ui::MessageAnswer::Yes);
    editor.close();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(column("五金", "levelcode"), "01");
    EXPECT_EQ(messages.texts(), (QStringList{"当前数据已更改，是否保存？", "当前数据已更改，是否保存？"}));
}

TEST_F(NodeEditorTest, cancelClosesWithoutAsking) {
    show(0, 0, "", "");
    editor.Edit1->setText("五金");
    editor.BitBtn3->click();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(rows(), 0);
}

} // namespace
