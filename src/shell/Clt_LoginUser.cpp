/*
 * Runs the borderless login window in three modes: 1 at program start, 2 for a change of operator
 * and 3 for unlocking. On first show, modes 1 and 2 start a worker that fills in the remembered
 * operator, in mode 1 after the upgrade steps; mode 3 shows the current operator fixed. A login
 * copies the controls into a plain struct, checks it on a worker and returns to the UI thread to
 * apply the operator's values and close. The result travels through the global LoginSucceeded and
 * the dialog's ExitRequested, which RunLoginDialog reads after the window closes.
 */
#include "shell/Clt_LoginUser.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/Messages.h"
#include "core/ui/OpenExternal.h"
#include "core/ui/WindowRoutines.h"
#include "core/ui/WorkerInfo.h"
#include "platform/db/MemTable.h"
#include "platform/ui/PasswordBox.h"
#include "platform/ui/PopupEdit.h"
#include "shell/AA_TwoQuery.h"
#include "shell/GridConfigStore.h"
#include "shell/LoginPictures.h"
#include "shell/LoginThrottle.h"
#include "shell/OperatorLogin.h"
#include "shell/PlainPasswords.h"
#include "shell/ProgramExit.h"
#include "shell/ProgramHooks.h"
#include "shell/RememberedLogin.h"
#include "shell/ShippedGridRows.h"
#include "shell/UpgradeDatabase.h"
#include "shell/WaitLoading1.h"

#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace {

const QString WaitTextUpgrading = QStringLiteral("正在升级数据，请稍候......");
const QString WaitTextLoggingIn = QStringLiteral("正在登陆系统，请稍候......");
const QString ReadFailedText = QStringLiteral("读取操作员信息失败，请重新登陆！");

// What one login attempt works with, taken from the controls when it starts.
struct LoginInput {
    int mode = 1;
    QString name;
    QString password;
    bool remember = false;
    // The name that was remembered when the window was filled, handed to the save along with the
    // new one.
    QString previousName;
};

using LoginWorker = Worker<TFrm_Clt_LoginUser>;

// Checks the operator and password and reads the operator's values: "" and the values, or the message.
QString CheckAndRead(const LoginInput& in, OperatorValues& values) {
    // The throttle's delay, in milliseconds, is served before the password is checked. It is slept
    // on the worker, so the window keeps painting.
    QThread::msleep(ulong(LoginThrottle::CurrentDelay()));
    db::MemTable FDM_Login;
    db::MemTable FDM_RightDetail;
    QString message = CheckLogin(FDM_Login, in.name, in.password);
    if (!message.isEmpty())
        return message;
    // An exception while reading the operator's values becomes a message, so the caller has one
    // way to see failure: a text that is not empty.
    try {
        values = ReadOperatorValues(FDM_Login, FDM_RightDetail);
    } catch (const std::exception&) {
        return ReadFailedText;
    }
    return {};
}

// Goes from check to outcome on the worker: any message is recorded as a failure and shown, and
// the window stays open for another try. A success is recorded, the password is remembered if
// asked, and the window is closed through CompleteLogin.
void DoLogin(const LoginWorker& w, const LoginInput& in) {
    OperatorValues values;
    QString message;
    // Starts as true so that an attempt that saves nothing, such as an unlock, does not bring up
    // the keyring notice.
    bool remembered = true;
    {
        auto wait = w.waitStep(&TFrm_Clt_LoginUser::SetWaitVisible, WaitTextLoggingIn);
        message = CheckAndRead(in, values);
        // Unlocking leaves the remembered login alone, since the operator and the check box are
        // disabled there. The name saved is the one read from the database, not the typed text.
        if (message.isEmpty() && in.mode != 3)
            remembered = SaveRememberedUser(values.name, in.password, in.remember, in.previousName);
    }
    if (!message.isEmpty()) {
        LoginThrottle::RecordFailure();
        ShowInfo(w, message);
        return;
    }
    LoginThrottle::RecordSuccess();
    if (!remembered && KeyringNoticeDue())
        ShowInfo(w, KeyringMissingText());
    // Comes last because it closes the window, to which the notice above still belongs.
    w.sync(&TFrm_Clt_LoginUser::CompleteLogin, values);
}

void LoadAtShow(const LoginWorker& w, int mode) {
    // Declared first so that it is released last: the focus is set after the wait notices and
    // messages are gone, which would otherwise take it away again. Nothing has to happen at its
    // start, hence the empty function.
    auto focus = w.during([](TFrm_Clt_LoginUser&) {}, &TFrm_Clt_LoginUser::FocusAfterLoad);
    QString passwordNotice;
    // The upgrade steps belong to the program start. Mode 2 goes straight to the remembered
    // operator, and mode 3 does not reach this function, as FormShow returns before starting the
    // load.
    if (mode == 1) {
        auto wait = w.waitStep(&TFrm_Clt_LoginUser::SetWaitVisible, WaitTextUpgrading);
        UpgradeDatabase();
        CompleteDefaultGridRows();
        UpgradeShippedGridRows();
        // The hook is optional and is skipped when nobody has set it.
        if (AppHooks.upgradeShippedTemplates)
            AppHooks.upgradeShippedTemplates();
        HashPlainPasswords();
        passwordNotice = MovePlainConfigPasswords();
    }
    // The notice is kept until the block above has ended its wait step, so that the message is not
    // shown behind it.
    if (!passwordNotice.isEmpty())
        ShowInfo(w, passwordNotice);
    RememberedUser user;
    {
        auto wait = w.waitStep(&TFrm_Clt_LoginUser::SetWaitVisible, WaitTextLoading);
        db::MemTable FDM_Detail1;
        user = LoadRememberedUser(FDM_Detail1);
        // The fields are filled while the wait step is still in force, so the operator does not
        // start typing into boxes about to be overwritten.
        w.sync(&TFrm_Clt_LoginUser::FillRememberedUser, user);
    }
    if (user.keyringMissing && KeyringNoticeDue())
        ShowInfo(w, KeyringMissingText());
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLabel* MakeLinkLabel(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    QLabel* label = MakeLabel(parent, name, text);
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTip(hint);
    return label;
}

// Either form of the manual is enough; with neither beside the program, the constructor leaves the
// link hidden.
bool ManualExists() {
    return QFile::exists(AppPath(QStringLiteral("使用说明.CHM"))) ||
           QFile::exists(AppPath(QStringLiteral("使用说明.doc")));
}

} // namespace

TFrm_Clt_LoginUser::TFrm_Clt_LoginUser(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Frm_Clt_LoginUser"));
    // The flag is global and may still be true from an earlier login. Without this reset,
    // cancelling a change of operator would be reported as a success.
    LoginSucceeded = false;
    setWindowTitle(QStringLiteral("系统登陆"));
    setFixedSize(680, 518);
    // The title is set before this call because LB_Title takes its first text from it, and the
    // placing, styling and text calls below use the labels made here.
    BuildControls();
    PlaceControls();
    StyleFooter();
    SetCornerRegion();
    LB_Notice->setText(ShortNoticeText);
    LB_OfficialURL->setText(WebSiteAddress);
    LB_UseDoc->setVisible(ManualExists());
    // Placed before it is first shown, so that the window is made where it stands: its picker and its
    // questions open beside it from the first moment.
    CentreOnDesktop(this);
}

TFrm_Clt_LoginUser::~TFrm_Clt_LoginUser() {
    // Deleting through the guarded pointer is harmless when no wait window was made or it is
    // already gone.
    delete m_waitWindow.data();
}

void TFrm_Clt_LoginUser::SetCornerRegion() {
    // Off screen (tests) there is no window shape to set.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    // A rectangle with corners rounded by 2 x 2 ellipses.
    QPainterPath corners;
    corners.addRoundedRect(QRectF(rect()), 2, 2);
    setMask(QRegion(corners.toFillPolygon().toPolygon()));
}

void TFrm_Clt_LoginUser::BuildControls() {
    Image1 = MakeLabel(this, "Image1", {});
    Image1->setPixmap(LoginSidePicture(QSize(388, 518), ProductName));
    Image2 = MakeLabel(this, "Image2", {});
    Image2->setPixmap(LoginLogo(56));
    LB_Title = MakeLabel(this, "LB_Title", windowTitle());
    QFont titleFont = LB_Title->font();
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    LB_Title->setFont(titleFont);
    // Keeps the drawn title equal to the window title, so the lock title set later in FormShow
    // appears here too.
    connect(this, &QWidget::windowTitleChanged, LB_Title, &QLabel::setText);

    Label1 = MakeLabel(this, "Label1", QStringLiteral("操作员："));
    Box_LoginUser = new ui::PopupEdit(this);
    Box_LoginUser->setObjectName(QStringLiteral("Box_LoginUser"));
    Box_LoginUser->setPlaceholderText(QStringLiteral("请选择操作员"));
    Box_LoginUser->setToolTip(QStringLiteral("请选择操作员"));
    QFont bold = Box_LoginUser->font();
    bold.setBold(true);
    Box_LoginUser->setFont(bold);
    Label2 = MakeLabel(this, "Label2", QStringLiteral("密   码："));
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    ui::showAsPassword(MaskEdit1);
    MaskEdit1->setPlaceholderText(QStringLiteral("请输入密码"));
    MaskEdit1->setToolTip(QStringLiteral("请输入密码"));
    CheckBox1 = new QCheckBox(QStringLiteral("记住密码"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    BitBtn1 = new QPushButton(QStringLiteral("登陆(&O)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("取消(&C)"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // With no default button, Enter follows the connections below: from the operator box to the
    // password, and from the password to the login button. A default button would also fire on
    // Enter in the operator box.
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    LB_Ver = MakeLinkLabel(this, "LB_Ver", {}, {});
    LB_OfficialURL = MakeLinkLabel(this, "LB_OfficialURL", {}, QStringLiteral("点击打开官方网站"));
    LB_Notice = MakeLinkLabel(this, "LB_Notice", {}, {});
    LB_UseDoc =
        MakeLinkLabel(this, "LB_UseDoc", QStringLiteral("使用说明"), QStringLiteral("点击查看软件使用说明"));
    LB_UseDoc->hide();
    PL_TwoQuery = new QWidget(this);
    PL_TwoQuery->setObjectName(QStringLiteral("PL_TwoQuery"));
    PL_TwoQuery->resize(300, 260);
    PL_TwoQuery->hide();
    auto* pickerLayout = new QVBoxLayout(PL_TwoQuery);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    // The panel is empty at this point; the picker is put into its layout when the popup first
    // opens.
    Box_LoginUser->setPopupPanel(PL_TwoQuery);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_Clt_LoginUser::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_Clt_LoginUser::BitBtn2Click);
    connect(Box_LoginUser, &ui::PopupEdit::initPopup, this,
            &TFrm_Clt_LoginUser::Box_LoginUserPropertiesInitPopup);
    connect(Box_LoginUser, &QLineEdit::returnPressed, MaskEdit1, [this] { MaskEdit1->setFocus(); });
    connect(MaskEdit1, &QLineEdit::returnPressed, BitBtn1, &QPushButton::click);
    Box_LoginUser->installEventFilter(this);
    // Presses on these children are caught by the filter, so the window can be dragged by them and
    // the four footer links can react to a click.
    for (QObject* o : std::initializer_list<QObject*>{Image1, Image2, LB_Title, Label1, Label2, LB_Ver,
                                                      LB_OfficialURL, LB_Notice, LB_UseDoc})
        o->installEventFilter(this);
}

// Positions are fixed to the 680 x 518 window: the picture fills the left 388 pixels and the
// controls start at 404 or 412. The footer line painted at y = 424 runs between the manual link,
// which ends at 394, and the version label at 436, so moving these means moving the line too.
void TFrm_Clt_LoginUser::PlaceControls() {
    Image1->setGeometry(0, 0, 388, 518);
    Image2->setGeometry(412, 60, 56, 56);
    LB_Title->setGeometry(480, 68, 180, 40);
    Label1->setGeometry(412, 180, 70, 30);
    Box_LoginUser->setGeometry(482, 180, 176, 30);
    Label2->setGeometry(412, 230, 70, 30);
    MaskEdit1->setGeometry(482, 230, 176, 30);
    CheckBox1->setGeometry(482, 274, 176, 24);
    BitBtn1->setGeometry(412, 320, 116, 36);
    BitBtn2->setGeometry(542, 320, 116, 36);
    LB_UseDoc->setGeometry(412, 372, 246, 22);
    LB_Ver->setGeometry(404, 436, 264, 20);
    LB_OfficialURL->setGeometry(404, 458, 264, 20);
    LB_Notice->setGeometry(404, 480, 264, 20);
}

void TFrm_Clt_LoginUser::StyleFooter() {
    for (QLabel* label : {LB_Ver, LB_OfficialURL, LB_Notice, LB_UseDoc}) {
        QFont small = label->font();
        small.setPixelSize(12);
        label->setFont(small);
    }
    LB_Ver->setStyleSheet(QStringLiteral("color: #606060;"));
    LB_Notice->setStyleSheet(QStringLiteral("color: #606060;"));
    LB_OfficialURL->setStyleSheet(QStringLiteral("color: #1f4e8c; text-decoration: underline;"));
    LB_UseDoc->setStyleSheet(QStringLiteral("color: #1f4e8c; text-decoration: underline;"));
}

void TFrm_Clt_LoginUser::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // The borderless window keeps an edge on a light desktop, and a line sets the footer apart.
    QPainter p(this);
    p.setPen(QColor(160, 160, 160));
    // A one-pixel outline covers one pixel more than its rectangle's size, so the rectangle is
    // shrunk by 1: at 680 x 518 the edge lands on column 679 and row 517, the last ones inside the
    // window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(QColor(210, 210, 210));
    p.drawLine(404, 424, 668, 424);
}

void TFrm_Clt_LoginUser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window can get several show events, for instance after being hidden; the load must start
    // just once.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

// In mode 3 nothing is loaded: the operator is the one already logged in, and just the password
// can be entered.
void TFrm_Clt_LoginUser::FormShow() {
    LB_Ver->setText(VersionLabel());
    if (Mode != 3) {
        StartLoginLoad();
        return;
    }
    setWindowTitle(QStringLiteral("离开锁定"));
    Box_LoginUser->setText(CurrentOperatorName);
    Box_LoginUser->setEnabled(false);
    CheckBox1->setEnabled(false);
    MaskEdit1->setFocus();
}

void TFrm_Clt_LoginUser::StartLoginLoad() {
    // The mode is copied into the job so that the worker need not read the dialog.
    StartWorker(this, [mode = Mode](LoginWorker& w) { LoadAtShow(w, mode); });
}

// The name is stored even when empty, as FocusAfterLoad and the next login read it. With no
// remembered operator the controls stay as they are; otherwise the box is ticked, so a login keeps
// remembering unless the operator clears it.
void TFrm_Clt_LoginUser::FillRememberedUser(const RememberedUser& user) {
    RememberedName = user.name;
    RememberedPassword = user.password;
    if (user.name.isEmpty())
        return;
    Box_LoginUser->setText(user.name);
    MaskEdit1->setText(user.password);
    CheckBox1->setChecked(true);
}

// With a remembered operator the password is filled in too, so the login button is the next step;
// otherwise an operator has to be chosen first.
void TFrm_Clt_LoginUser::FocusAfterLoad() {
    if (RememberedName.isEmpty())
        Box_LoginUser->setFocus();
    else
        BitBtn1->setFocus();
}

void TFrm_Clt_LoginUser::SetWaitVisible(bool show, const QString& text) {
    SetModalWaitVisible(this, m_waitWindow, show, text);
}

// The picker is made when its panel first opens: many logins take the remembered operator, and the window
// shows sooner without it.
void TFrm_Clt_LoginUser::Box_LoginUserPropertiesInitPopup() {
    if (!Frm_AA_TwoQuery1) {
        Frm_AA_TwoQuery1 = new TFrm_AA_TwoQuery(PL_TwoQuery);
        PL_TwoQuery->layout()->addWidget(Frm_AA_TwoQuery1);
    }
    // Runs at each opening, while the picker itself is made once. The condition limits the list to
    // staff rows with loginflag 1.
    Frm_AA_TwoQuery1->InitPicker(0, nullptr, nullptr, {}, PL_TwoQuery, Box_LoginUser, nullptr, nullptr,
                                 nullptr, nullptr, QStringLiteral("aa_staff"), QStringLiteral("staffid"),
                                 QStringLiteral("staffid,tablecode,name,namecode,department_name"),
                                 SqlText(QStringLiteral("loginflag=1")));
}

void TFrm_Clt_LoginUser::BitBtn1Click() {
    // An empty password is let through to the check, which decides on it; just the operator is
    // required here.
    if (Box_LoginUser->text().isEmpty()) {
        ShowInfo(QStringLiteral("操作员不能为空，请重新选择！"));
        Box_LoginUser->setFocus();
        return;
    }
    // The controls are read here, on the UI thread, and the job gets its own copy, so later typing
    // does not change a running attempt.
    const LoginInput in{Mode, Box_LoginUser->text(), MaskEdit1->text(), CheckBox1->isChecked(),
                        RememberedName};
    StartWorker(this, [in](LoginWorker& w) { DoLogin(w, in); });
}

void TFrm_Clt_LoginUser::CompleteLogin(const OperatorValues& values) {
    // The operator's values are applied before the window closes, so they are in place when exec()
    // returns to RunLoginDialog.
    ApplyOperatorValues(values);
    LoginSucceeded = true;
    done(Accepted);
}

void TFrm_Clt_LoginUser::BitBtn2Click() {
    // Leaving the lock ends the program: the windows with typed work are asked first.
    const bool confirmed = Mode == 3   ? ConfirmProgramExit()
                           : Mode == 2 ? AskYesNo(QStringLiteral("是否确定取消更换操作员？"))
                                       : AskYesNo(QStringLiteral("是否确定退出系统？"));
    if (!confirmed)
        return;
    // Tells the caller that the program is to end. It is set in mode 3 alone; a cancelled mode 1
    // or 2 is seen from the outcome not being a success.
    ExitRequested = Mode == 3;
    done(Rejected);
}

// Escape and closing the window arrive here and get the same question as the cancel button. While
// the window is disabled they are ignored. There is no loop, since BitBtn2Click ends in done() and
// not in reject().
void TFrm_Clt_LoginUser::reject() {
    if (isEnabled())
        BitBtn2Click();
}

void TFrm_Clt_LoginUser::done(int result) {
    // Both ways out, login and cancel, pass through here, so the next login window is given its
    // owner again.
    LoginWindowUnowned = false;
    QDialog::done(result);
}

bool TFrm_Clt_LoginUser::eventFilter(QObject* watched, QEvent* event) {
    // Anything but a left press goes on to the normal handling, so tooltips, painting and typing
    // in the operator box still work.
    if (event->type() != QEvent::MouseButtonPress ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QDialog::eventFilter(watched, event);
    if (watched == LB_Ver || watched == LB_OfficialURL || watched == LB_Notice || watched == LB_UseDoc) {
        LabelClicked(watched);
        return true;
    }
    // A press on the operator box opens its picker.
    if (watched == Box_LoginUser) {
        // The press is consumed here, so it does not also reach the box as an ordinary click.
        Box_LoginUser->dropDown();
        return true;
    }
    // The borderless window moves by its pictures and labels, as by a caption.
    StartMove();
    return true;
}

void TFrm_Clt_LoginUser::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        StartMove();
    QDialog::mousePressEvent(event);
}

void TFrm_Clt_LoginUser::StartMove() {
    // There is no native window handle until the window has been created, and the system move
    // needs one.
    if (windowHandle())
        windowHandle()->startSystemMove();
}

void TFrm_Clt_LoginUser::LabelClicked(QObject* label) {
    if (label == LB_Ver)
        ShowInfo(LB_Ver->text());
    else if (label == LB_Notice)
        ShowInfo(LongNoticeText);
    else if (label == LB_OfficialURL)
        OpenOrTell(QUrl(WebSiteAddress), QStringLiteral("官方网站"));
    else if (label == LB_UseDoc)
        OpenManual();
}

// The window is built before mayShow is asked; a refusal deletes it unshown and returns a default
// outcome. An empty mayShow counts as consent.
LoginOutcome RunLoginDialog(QWidget* owner, int mode, const std::function<bool()>& mayShow) {
    // The guarded pointer turns null if the dialog is destroyed while exec() runs, for example
    // together with its owner. The read of ExitRequested tests for that, and the delete then does
    // nothing.
    QPointer<TFrm_Clt_LoginUser> dialog = new TFrm_Clt_LoginUser(LoginWindowUnowned ? nullptr : owner);
    dialog->Mode = mode;
    if (mayShow && !mayShow()) {
        delete dialog.data();
        return {};
    }
    dialog->exec();
    LoginOutcome outcome{LoginSucceeded, dialog && dialog->ExitRequested};
    delete dialog.data();
    return outcome;
}
