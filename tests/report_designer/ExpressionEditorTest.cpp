#include "DesignerFixture.h"

#include "platform/report/designer/ExpressionEditor.h"

#include <QPlainTextEdit>
#include <QTreeWidget>

using namespace report::designer;
using namespace designertest;

namespace {

class Expressions : public ::testing::Test {
protected:
    PrintData data;
    ExpressionScope scope{data.sets(), &data.functions, {QStringLiteral("MasterData1")}};
};

struct Case {
    const char* name;
    const char* expression;
    const char* problem; // "" when accepted
    int position;
};

const Case Cases[] = {
    {"field", R"(frxDBDataset1."客户名称")", "", -1},
    {"field in angle brackets", R"(<frxDBDataset2."金额"> * 2)", "", -1},
    {"registered function", R"(AmtToCN(SUM(<frxDBDataset2."金额">, MasterData1)))", "", -1},
    {"variables", "'第' + Page + '页 共' + TotalPages + '页'", "", -1},
    {"missing bracket", R"(SUM(<frxDBDataset2."金额">, MasterData1)", "此处缺少“)”", 37},
    {"open text", "'未完", "文字缺少结束的引号", 3},
    {"stray character", "1 + ;", "无法识别的字符", 4},
    {"trailing text", "Page Page", "表达式后面有多余的内容", 5},
    {"unknown data set", R"(frxDBDataset9."客户名称")", "没有名为“frxDBDataset9”的数据集", 0},
    {"unknown field", R"(frxDBDataset1."电话")", "数据集“frxDBDataset1”中没有字段“电话”", 15},
    {"unknown function", "ShellExecute('calc')", "未知的函数“ShellExecute”", 0},
    {"unknown variable", "客户名称", "未知的变量“客户名称”", 0},
    {"unknown band", R"(SUM(<frxDBDataset2."金额">, Detail9))", "没有名为“Detail9”的数据栏", 26},
    {"field inside an aggregate", R"(SUM(<frxDBDataset2."重量">, MasterData1))",
     "数据集“frxDBDataset2”中没有字段“重量”", 20},
    {"empty", "  ", "请输入表达式", 0},
};

TEST_F(Expressions, AreCheckedForSyntaxAndForEveryNameTheyRead) {
    for (const Case& c : Cases) {
        const ExpressionProblem p = checkExpression(QString::fromUtf8(c.expression), scope);
        EXPECT_EQ(p.message, QString::fromUtf8(c.problem)) << c.name;
        if (*c.problem)
            EXPECT_EQ(p.position, c.position) << c.name;
    }
}

TEST_F(Expressions, TheEditorRefusesABrokenExpressionWithItsPlaceAndAcceptsItMended) {
    ExpressionEditor editor(scope, QStringLiteral("SUM(<frxDBDataset2.\"金额\">, MasterData1"));
    editor.show();
    editor.accept();
    EXPECT_NE(editor.result(), QDialog::Accepted);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.problemText(), QStringLiteral("表达式有误（第 38 个字符）：此处缺少“)”"));
    EXPECT_EQ(editor.findChild<QPlainTextEdit*>()->textCursor().position(), 37);

    editor.insertText(QStringLiteral(")"));
    EXPECT_TRUE(editor.problemText().isEmpty());
    editor.accept();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(editor.expression(), QStringLiteral("SUM(<frxDBDataset2.\"金额\">, MasterData1)"));
}

TEST_F(Expressions, TheCatalogueListsFieldsVariablesAndFunctionsWithTheirCategory) {
    ExpressionEditor editor(scope, {});
    QTreeWidget* tree = editor.catalogue();
    const auto find = [tree](const QString& text) {
        const QList<QTreeWidgetItem*> items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.front();
    };
    QTreeWidgetItem* field = find(QStringLiteral("客户名称"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->parent()->text(0), QStringLiteral("frxDBDataset1"));
    QTreeWidgetItem* amount = find(QStringLiteral("AmtToCN"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->parent()->text(0), QStringLiteral("金额"));
    EXPECT_TRUE(amount->toolTip(0).contains(QStringLiteral("金额的中文大写")));
    ASSERT_NE(find(QStringLiteral("TotalPages")), nullptr);

    emit tree->itemDoubleClicked(field, 0);
    EXPECT_EQ(editor.expression(), QStringLiteral("frxDBDataset1.\"客户名称\""));
    editor.accept();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
}

} // namespace
