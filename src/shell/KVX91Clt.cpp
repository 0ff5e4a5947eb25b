#include "shell/KVX91Clt.h"

#include "core/AppGlobals.h"
#include "core/DataAccess.h"
#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "core/MyAnonymousProcedure.h"
#include "core/Rights.h"
#include "core/ui/Messages.h"
#include "platform/db/DbError.h"
#include "platform/os/Guid.h"
#include "platform/os/IniFile.h"
#include "platform/os/SingleInstance.h"
#include "platform/ui/AccessibilitySupport.h"
#include "platform/ui/CellWalkExits.h"
#include "platform/ui/ExitWhenShown.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/FontConfigurationLoad.h"
#include "platform/ui/NumberEntryRule.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/WheelNeedsFocus.h"
#include "platform/ui/WindowPlaceSync.h"
#include "shell/Clt_DM2.h"
#include "shell/Clt_LoginUser.h"
#include "shell/LoginLinkSetup.h"
#include "shell/Main.h"
#include "shell/ProgramHooks.h"
#include "shell/WaitLoading1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QScreen>
#include <exception>
#include <future>
#include <memory>

namespace {

std::unique_ptr<os::SingleInstance> instanceLock;

void AssignStartValues() {
    ListPageSize = 30;
    LoginSucceeded = false;
    LoginWindowUnowned = true;
    UserInfoWindowUnowned = true;
}

void AssignNamesAndJoins(const QString& appRoot) {
    ProductName = QStringLiteral("Tolvane送货单打印软件");
    AppRoot = appRoot;
    while (AppRoot.size() > 1 && AppRoot.endsWith(QLatin1Char('/')))
        AppRoot.chop(1);
    AppTitle = ProductName + VersionText();
    // No display name: Qt would append it to every window title on X11, so a box titled "提示" would read
    // "提示 — " + AppTitle. The main window carries AppTitle as its own caption.
    QApplication::setApplicationName(AppTitle);
}

void FailStart(const std::exception* e) {
    ShowInfo(QStringLiteral("系统启动失败！详细信息：") + (e ? QString::fromUtf8(e->what()) : QString()));
}

} // namespace

void InitGlobals() {
    // Dates are "yyyy-mm-dd", times "hh:mm:ss" whatever the system's regional settings say.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    WaitTextLoading = QStringLiteral("正在加载数据，请稍候......");
    WaitTextSaving = QStringLiteral("正在保存数据，请稍候......");
    WaitTextDeleting = QStringLiteral("正在删除数据，请稍候......");
    WaitTextGridConfig = QStringLiteral("正在配置表格，请稍候......");
    WaitTextBackup = QStringLiteral("正在备份数据，请稍候......");
    NoDataText = QStringLiteral("提示：当前没有可显示的数据！");
    ShortNoticeText = QStringLiteral("本软件受著作权法保护");
    LongNoticeText =
        QStringLiteral("本软件受著作权法保护。未经许可，不得复制、修改或传播本软件的全部或部分内容。");
    WebSiteAddress = QStringLiteral("https://www.tolvane.example");
    const QString guid = os::newGuidText();
    DataPoolName = guid + QStringLiteral("_Pool_Clt_DBName_") + VersionText();
    GridCfgPoolName = guid + QStringLiteral("_Pool_Clt_GridCfg_") + VersionText();
    UpdateCfgPoolName = guid + QStringLiteral("_Pool_Clt_UpdateCfg_") + VersionText();
}

bool CheckSingleInstance() {
    os::IniFile ini(AppPath(QStringLiteral("config.ini")));
    if (ini.readInteger(QStringLiteral("Other"), QStringLiteral("MoreSoft"), 0) != 0) {
        if (!ini.writeInteger(QStringLiteral("Other"), QStringLiteral("MoreSoft"), 0))
            ShowInfo(QStringLiteral("无法写入配置文件：") + ini.path() + QStringLiteral("\r\n") +
                     ini.errorString());
        return true;
    }
    auto lock = std::make_unique<os::SingleInstance>();
    if (!lock->tryAcquire(AppTitle))
        return false;
    instanceLock = std::move(lock);
    return true;
}

namespace {

// The three database files in the order they are checked: the file, what the messages call it, the pool
// definition that opens it and a table every file of its kind holds.
struct DataFileKind {
    QString file;
    QString title;
    QString pool;
    QString table;
};

QList<DataFileKind> DataFileKinds() {
    return {{DataFileName(), QStringLiteral("数据文件"), DataPoolName, QStringLiteral("xt_accountset")},
            {GridCfgFileName(), QStringLiteral("表格文件"), GridCfgPoolName, QStringLiteral("xt_gridcfg")},
            {UpdateCfgFileName(), QStringLiteral("更新文件"), UpdateCfgPoolName, QStringLiteral("detaildb")}};
}

QString DamagedFileText(const DataFileKind& kind) {
    return kind.title + QStringLiteral("已损坏，无法使用！\r\n") +
           QDir::toNativeSeparators(AppPath(kind.file));
}

// A sound file that cannot be used here, and why: it must not be taken for a damaged one.
QString UnusableFileText(const DataFileKind& kind, const QString& reason) {
    return kind.title + QStringLiteral("无法使用！") + reason + QStringLiteral("。\r\n") +
           QDir::toNativeSeparators(AppPath(kind.file));
}

const QString NoEngineText = QStringLiteral("当前操作系统未安装数据库引擎！");

// "" when the pool opens the file and reads the table of its kind; else what to tell the user.
QString ProbeFile(db::ConnectionManager& pool, const DataFileKind& kind) {
    if (!pool.hasDefinition(kind.pool))
        return NoEngineText;
    try {
        db::PooledConnection connection = pool.open(kind.pool);
        connection->prepare(QStringLiteral("select 1 from %1 limit 1").arg(kind.table)).step();
        return {};
    } catch (const std::exception& e) {
        WriteErrorLog(0, -1, 0, QStringLiteral("A_10000"),
                      AppPath(kind.file) + QStringLiteral("：") + ExceptionText(e));
        if (const auto* error = dynamic_cast<const db::DbError*>(&e))
            if (const QString reason = db::openFailureReason(AppPath(kind.file), *error); !reason.isEmpty())
                return UnusableFileText(kind, reason);
        return DamagedFileText(kind);
    }
}

} // namespace

bool CheckDataFiles() {
    for (const DataFileKind& kind : DataFileKinds()) {
        if (!QFile::exists(AppPath(kind.file))) {
            ShowInfo(kind.title + QStringLiteral("丢失！"));
            return false;
        }
    }
    return true;
}

void CreateDataModule() {
    delete Clt_DM1;
    Clt_DM1 = nullptr;
    Clt_DM1 = new TClt_DM1();
}

std::future<QString> StartProbingDatabaseEngine() {
    return std::async(std::launch::async, [pool = &Clt_DM1->FDMG_ConPool, kinds = DataFileKinds()] {
        for (const DataFileKind& kind : kinds)
            if (QString problem = ProbeFile(*pool, kind); !problem.isEmpty())
                return problem;
        return QString();
    });
}

bool DatabaseEngineThere(std::future<QString>& probe) {
    const QString problem = probe.get();
    if (problem.isEmpty())
        return true;
    ShowInfo(problem);
    return false;
}

bool CompanyInformationDue() {
    if (!IsAdministrator() || !Clt_DM1)
        return false;
    db::MemTable& names = Clt_DM1->FDM_UserInfo;
    if (!names.isActive() || names.rowCount() == 0)
        return false;
    const int column = names.fieldIndex(QStringLiteral("username"));
    return column >= 0 && names.value(0, column).toString().contains(QStringLiteral("Tolvane"));
}

void PromptCompanyInformation() {
    LoadQuery(Clt_DM1->FDM_UserInfo, QueryMode::AllRows, "xt_userinfo", "username", "userinfoid asc", 1, {});
    if (CompanyInformationDue() && AppHooks.companyInfoPrompt)
        AppHooks.companyInfoPrompt();
}

TFrm_Main* StartProgram(const QString& appRoot) {
    // Captions name their boxes, Shift+F10 opens context menus and Enter presses the focused button, for
    // assistive clients and the keyboard.
    ui::InstallAccessibilitySupport();
    // The wheel scrolls a list of boxes instead of changing the box under the pointer.
    ui::InstallWheelNeedsFocus();
    // Tab and Shift+Tab go on from a typing grid's last and first cell to the window's other controls.
    ui::InstallCellWalkExits();
    // Every number box and grid cell takes a number the same way: the first click and a double click select
    // it whole, a paste is the number it reads as.
    ui::InstallNumberEntryRule();
    // A control the keys came to shows its focus, also where the style draws none for it.
    ui::InstallFocusRing();
    // Qt knows where the window manager put each window: messages stand over the window that raised them.
    ui::InstallWindowPlaceSync();
    AssignStartValues();
    InitGlobals();
    ui::installQtTranslations(QLocale()); // file dialogs and standard buttons in Chinese
    AssignNamesAndJoins(appRoot);
    if (!CheckSingleInstance() || !CheckDataFiles())
        return nullptr;
    try {
        CreateDataModule();
    } catch (const std::exception& e) {
        FailStart(&e);
        return nullptr;
    } catch (...) {
        FailStart(nullptr);
        return nullptr;
    }
    StartIdleTracking();
    // The data file is opened while the login window is built; the window shows only once it is open.
    std::future<QString> probe = StartProbingDatabaseEngine();
    ui::WaitForFontConfiguration(); // read meanwhile; the login window draws text
    if (!RunLoginDialog(nullptr, 1, [&probe] { return DatabaseEngineThere(probe); }).succeeded) {
        ShutdownProgram();
        return nullptr;
    }
    if (LoginSucceeded)
        PromptCompanyInformation();
    auto* main = new TFrm_Main();
    Frm_Main = main;
    Frm_WaitLoading1 = new TFrm_WaitLoading1();
    // Maximised also where no window manager maximises it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        main->setGeometry(screen->availableGeometry());
    main->showMaximized();
    return main;
}

void ShutdownProgram() {
    ui::WaitForFontConfiguration();
    WaitForWorkers();
    delete Frm_Main.data();
    delete Frm_WaitLoading1.data();
    delete Clt_DM1;
    Clt_DM1 = nullptr;
    instanceLock.reset();
}

int WinMain(int argc, char** argv) {
    ui::StartLoadingFontConfiguration();
    QApplication app(argc, argv);
    ui::FontApplicationCreated();
    ui::ExitWhenFirstWindowShown(); // for the start-up benchmark
    try {
        TFrm_Main* main = StartProgram(QApplication::applicationDirPath());
        if (main)
            app.exec();
    } catch (const std::exception& e) {
        ShowInfo(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowInfo();
    }
    ShutdownProgram();
    return 0;
}
