// The ribbon and the application menu of the program as main starts it.
#include "RunningProgram.h"

#include "core/AppGlobals.h"
#include "masterdata/DictionaryKinds.h"
#include "platform/db/ConnectionManager.h"
#include "shell/Clt_TreeEdit1.h"
#include "shell/Clt_TreeList.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"
#include "shell/ProgramHooks.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using Commands = kvxtest::RunningProgram;

// Every command of the table has a window or tool to run, and an administrator may use each.
TEST_F(Commands, everyCommandIsThereForTheAdministrator) {
    for (const MainCommand& command : MainCommands()) {
        const QString name = QString::fromLatin1(command.name);
        EXPECT_TRUE(CommandAvailable(name)) << command.name << " " << command.caption << " has no handler";
        const QAction* action = main->CommandAction(name);
        ASSERT_NE(action, nullptr) << command.name;
        EXPECT_TRUE(action->isEnabled()) << command.name << " " << command.caption << " is disabled";
    }
}

// Each hook by which a lower layer reaches a higher one is set, and every table whose picker offers "新增"
// has its editor.
TEST_F(Commands, everyHookOfTheProgramIsSet) {
    EXPECT_TRUE(AppHooks.companyInfoPrompt);
    EXPECT_TRUE(AppHooks.exitBackup);
    EXPECT_TRUE(AppHooks.runUpgrader);
    EXPECT_TRUE(AppHooks.showLoginDialog);
    EXPECT_TRUE(AppHooks.idleLockDue);
    EXPECT_TRUE(AppHooks.batchGoodsSelection);
    QStringList tables{"aa_company", QString::fromUtf8(CustomerJoinFrom), "aa_goods", "aa_staff",
                       "aa_department"};
    for (const DictionaryKind& kind : DictionaryKinds())
        if (!kind.isRemark())
            tables << kind.table;
    for (const QString& table : tables)
        EXPECT_NE(FindPickerEditor(table), nullptr) << table.toStdString();
}

struct CategoryCase {
    const char* name;
    const char* command;
    const char* caption;
    const char* table;
};

void PrintTo(const CategoryCase& c, std::ostream* out) {
    *out << c.name;
}

class Categories : public kvxtest::RunningProgram, public ::testing::WithParamInterface<CategoryCase> {};

// The ribbon opens the category tree to maintain it; a category made there is stored and shown.
TEST_P(Categories, areMadeThroughTheRibbon) {
    const CategoryCase& c = GetParam();
    bool shown = false;
    EXPECT_TRUE(reach({QString::fromLatin1(c.command)}, [&](QWidget* window) {
        auto* tree = qobject_cast<TFrm_Clt_TreeList*>(window);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(tree->PickMode, 0);
        EXPECT_FALSE(tree->SpeedButton1->isVisible()); // nothing to pick
        EXPECT_TRUE(reach(tree, {"SpBtAdd1"}, [](QWidget* editor) {
            auto* node = qobject_cast<TFrm_Clt_TreeEdit1*>(editor);
            ASSERT_NE(node, nullptr);
            node->Edit1->setText(QStringLiteral("五金配件"));
            node->BitBtn2->click(); // 保存退出
        }));
        kvxtest::settled(tree);
        shown = !tree->TreeView1->findItems(QStringLiteral("五金配件"), Qt::MatchExactly).isEmpty();
    }));
    EXPECT_TRUE(shown);
    db::PooledConnection connection = ConnectionPool->open(DataPoolName);
    const QString table = QString::fromLatin1(c.table);
    EXPECT_EQ(connection->scalar("select levelcode from " + table + " where name=?", {"五金配件"}).toString(),
              "01");
}

INSTANTIATE_TEST_SUITE_P(
    , Categories,
    ::testing::Values(CategoryCase{"customers", "B_B_CustomerType", "客户分类", "aa_companytype"},
                      CategoryCase{"goods", "B_B_GoodsType", "产品分类", "aa_goodstype"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
