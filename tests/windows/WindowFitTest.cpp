// Every window the ribbon, the application menu and the main windows' buttons reach, opened as the program
// opens it on a laptop screen of 1366 x 768, and looked at for what a person could not see or reach.
#include "WindowFit.h"
#include "RunningProgram.h"

#include "core/AppGlobals.h"
#include "platform/db/ConnectionManager.h"
#include "shell/Main.h"

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>

namespace {

struct WindowCase {
    const char* name;
    QStringList steps; // from the main window: commands, then buttons or menu items of the window reached
};

void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.name;
}

// Set KVX_SHOT_DIR to a folder to keep a picture of every window looked at, one for each page of its tabs.
void keepPicture(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("KVX_SHOT_DIR");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

class WindowFit : public kvxtest::RunningProgram, public ::testing::WithParamInterface<WindowCase> {
protected:
    void SetUp() override {
        onLoginWindow = [this](QWidget* login) {
            if (atStart() == QLatin1String("login"))
                look(login);
        };
        onStartWindow = [this](QWidget* window) {
            if (atStart() == QLatin1String("companyPrompt"))
                look(window);
        };
        RunningProgram::SetUp();
        storeShopData();
    }
    // Looks at the window (a tab window with the main window around it) with each page of its tabs.
    void look(QWidget* reached) {
        looked = true;
        QWidget* window = reached->window();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QStringList problems;
        const auto lookAtPage = [&](const QString& page) {
            keepPicture(window, QString::fromLatin1(GetParam().name) + page);
            for (const QString& problem : kvxtest::WindowFitProblems(window, screen))
                if (!problems.contains(problem))
                    problems << problem;
        };
        lookAtPage({});
        for (QTabWidget* tabs : reached->findChildren<QTabWidget*>()) {
            if (!tabs->isVisibleTo(window))
                continue;
            const int shown = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == shown)
                    continue;
                tabs->setCurrentIndex(i);
                kvxtest::settled(window);
                lookAtPage(QStringLiteral("-") + tabs->tabText(i));
            }
            tabs->setCurrentIndex(shown);
        }
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }
    // The windows of the start are looked at while the program starts.
    static QString atStart() {
        const QString name = QString::fromLatin1(GetParam().name);
        return name == QLatin1String("login") || name == QLatin1String("companyPrompt") ? name : QString();
    }
    bool looked = false;
};

TEST_P(WindowFit, showsEveryWidgetWholeOnTheScreen) {
    if (!atStart().isEmpty()) {
        EXPECT_TRUE(looked);
        return;
    }
    EXPECT_TRUE(reach(GetParam().steps, [this](QWidget* w) { look(w); }));
    EXPECT_TRUE(looked);
}

const WindowCase FitCases[] = {
    {"login", {}},
    {"companyPrompt", {}},
    {"main", {}},
    {"dictionary", {"B_B_BaseList"}},
    {"dictionaryEntry", {"B_B_BaseList", "SpBtAdd"}},
    {"departments", {"B_B_DepartmentList"}},
    {"department", {"B_B_DepartmentList", "SpBtAdd"}},
    {"staffList", {"B_B_StaffList"}},
    {"staff", {"B_B_StaffList", "SpBtEdit"}},
    {"newStaff", {"B_B_StaffList", "SpBtAdd"}},
    {"customerCategories", {"B_B_CustomerType"}},
    {"customerCategory", {"B_B_CustomerType", "SpBtAdd1"}},
    {"customerList", {"B_B_CustomerList"}},
    {"customer", {"B_B_CustomerList", "SpBtEdit"}},
    {"newCustomer", {"B_B_CustomerList", "SpBtAdd"}},
    {"customerArea", {"B_B_CustomerList", "N3"}},
    {"customerPricePolicy", {"B_B_CustomerList", "N4"}},
    {"customerCategoryPick", {"B_B_CustomerList", "N20"}},
    {"customerListColumns", {"B_B_CustomerList", "N1"}},
    {"customerImport", {"B_B_CustomerInput"}},
    {"goodsCategories", {"B_B_GoodsType"}},
    {"goodsCategory", {"B_B_GoodsType", "SpBtAdd2"}},
    {"goodsList", {"B_B_GoodsList"}},
    {"goods", {"B_B_GoodsList", "SpBtEdit"}},
    {"newGoods", {"B_B_GoodsList", "SpBtAdd"}},
    {"goodsUnit", {"B_B_GoodsList", "更新产品单位"}},
    {"goodsImport", {"B_B_Input_Goods"}},
    {"newNote", {"B_Y_NewShd"}},
    {"goodsSelection", {"B_Y_NewShd", "N11"}},
    {"barcodeScan", {"B_Y_NewShd", "N10"}},
    {"rowColumns", {"B_Y_NewShd", "表格列配置"}},
    {"formulaHelp", {"B_Y_NewShd", "Label10"}},
    {"noteImport", {"B_Y_Input_Bill"}},
    {"noteQuery", {"B_Y_BillCx"}},
    {"noteEdit", {"B_Y_BillCx", "N8"}},
    {"historyPrices", {"B_Y_BillCx", "N8", "N12"}},
    {"noteLog", {"B_Y_BillCx", "N9"}},
    {"printPictures", {"B_Y_BillCx", "N11"}},
    {"noteQueryColumns", {"B_Y_BillCx", "N5"}},
    {"detailStatistics", {"B_Y_BillMxTj"}},
    {"statementMail", {"B_Y_BillMxTj", "发送邮件"}},
    {"summaryStatistics", {"B_Y_BillHzTj"}},
    {"mySettings", {"B_T_Wdsz"}},
    {"printStyles", {"B_T_Dypz"}},
    {"printStyle", {"B_T_Dypz", "BitBtn2"}},
    {"printStyleHeader", {"B_T_Dypz", "BitBtn8"}},
    {"designer", {"B_T_Dypz", "BitBtn1"}},
    {"preview", {"B_T_Dypz", "BitBtn5"}},
    {"backupSettings", {"B_T_Bfpz"}},
    {"backupLog", {"B_T_Bfrz"}},
    {"restore", {"B_T_Hfsj"}},
    {"update", {"B_M_Update"}},
    {"updateLog", {"B_M_Updatelog"}},
    {"about", {"B_M_About"}},
    {"companyInformation", {"B_S_ConCfg"}},
    {"systemSettings", {"B_S_SysSet"}},
    {"systemLog", {"B_S_SysLog"}},
    {"password", {"B_S_EditMyPWD"}},
    {"changeOperator", {"B_S_ChangeOP"}},
    {"lock", {"B_S_Lock"}},
};

INSTANTIATE_TEST_SUITE_P(, WindowFit, ::testing::ValuesIn(FitCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
