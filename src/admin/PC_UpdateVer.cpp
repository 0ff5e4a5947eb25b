/*
 * Runs the online update window: a worker checks for a newer build when the window is shown, the
 * outcome decides what the first button does, and a second worker downloads the upgrader. Both
 * workers hand their results to methods of the window through w.sync. CheckState carries the last
 * outcome from ShowState to BitBtn1Click. UpdateCancelled is shared beyond this class: the
 * constructor and the cancel button set it, StartDownload clears it, and the download callback,
 * closeEvent and DownloadDone act on it.
 */
#include "admin/PC_UpdateVer.h"

#include "admin/TextHighlights.h"
#include "admin/UpdateCheck.h"
#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/Messages.h"
#include "core/ui/OpenExternal.h"
#include "platform/ui/OwnCaption.h"
#include "shell/Main.h"
#include "shell/WaitLoading1.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

using UpdateWorker = Worker<TFrm_PC_UpdateVer>;

// The label belongs to parent from the start, so the constructor can create it in its initializer
// list and place it in a layout later. The other overload of this name returns text, not a widget.
QLabel* versionLabel(QWidget* parent, const char* name, const QString& style, bool centred = false) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(style);
    if (centred)
        l->setAlignment(Qt::AlignCenter);
    return l;
}

// With a VersionText() of "1.2", build "123" becomes "V1.2(Build123)". ShowState passes the
// running BuildNumber or RemoteTitle.
QString versionLabel(const QString& build) {
    return QStringLiteral("V") + VersionText() + QStringLiteral("(Build") + build + QLatin1Char(')');
}

// The headings of the release notes and how many of their characters turn bold.
struct Heading {
    // Read as UTF-8 by BoldHeadings, so the literals have to be compiled in that encoding.
    const char* text;
    // Counts characters of the decoded text, not bytes: "增加：" is 3, though it takes 9 bytes in
    // UTF-8.
    int length;
};
constexpr Heading Headings[] = {{"增加：", 3}, {"优化：", 3}, {"修正：", 3}, {"未知", 3}};

} // namespace

// Each division rounds down to whole kilobytes. For 1048576 bytes in total, 524288 received and
// 2000 ms, readK is 512 and the speed 512 * 1000 / 2000 = 256, which gives "256K/s[512K/1024K]".
QString DownloadProgressText(qint64 total, qint64 received, qint64 elapsedMs) {
    const qint64 totalK = total / 1024;
    const qint64 readK = received / 1024;
    // The average since the start, not the momentary speed. Multiplying first keeps small values:
    // 10K in 300 ms gives 33, where 10 / 300 would already be 0.
    const qint64 speed = elapsedMs > 0 ? readK * 1000 / elapsedMs : 0;
    return QStringLiteral("%1K/s[%2K/%3K]").arg(speed).arg(readK).arg(totalK);
}

// Every child widget gets this window as its parent, so Qt deletes them together with it. No check
// starts here; that waits for showEvent.
TFrm_PC_UpdateVer::TFrm_PC_UpdateVer(QWidget* owner)
    : QDialog(owner), LB_NewVer(versionLabel(this, "LB_NewVer", "color: red; font-weight: bold;", true)),
      LB_OldVer(versionLabel(this, "LB_OldVer", "font-weight: bold;", true)),
      LB_Title(versionLabel(this, "LB_Title", "color: red; font-weight: bold;")),
      LB_Content(new QTextBrowser(this)), LB_Msg(versionLabel(this, "LB_Msg", "font-weight: bold;")),
      BitBtn1(new QPushButton(QStringLiteral("立即升级(&U)"), this)),
      BitBtn2(new QPushButton(QStringLiteral("取消(&C)"), this)), PB_Progress(new QProgressBar(this)),
      LB_Progress(versionLabel(this, "LB_Progress", "color: green;")),
      LB_OfficialURL(versionLabel(this, "LB_OfficialURL", "color: blue; text-decoration: underline;", true)),
      LB_CopyRight_S(versionLabel(this, "LB_CopyRight_S", "color: grey;", true)) {
    setObjectName(QStringLiteral("Frm_PC_UpdateVer"));
    setWindowTitle(QStringLiteral("在线升级"));
    setFixedSize(394, 481);
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    LB_Content->setObjectName(QStringLiteral("LB_Content"));
    LB_Content->setAccessibleName(QStringLiteral("升级内容"));
    LB_Content->setReadOnly(true);
    // Keeps the browser from loading a clicked link in place of the release notes; the handler
    // below opens it on the desktop instead.
    LB_Content->setOpenLinks(false);
    LB_Content->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(LB_Content, &QTextBrowser::anchorClicked, this,
            [](const QUrl& url) { QDesktopServices::openUrl(url); });
    LB_Msg->setWordWrap(true);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Push buttons in a QDialog are auto-default, so Enter could press one of them. With this off,
    // Enter neither starts an update nor cancels one.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    PB_Progress->setObjectName(QStringLiteral("PB_Progress"));
    PB_Progress->setTextVisible(false);
    // The bar and its label stay hidden until DownloadStarted shows them.
    PB_Progress->hide();
    LB_Progress->hide();
    LB_OfficialURL->setCursor(Qt::PointingHandCursor);
    LB_OfficialURL->setToolTip(QStringLiteral("点击打开官方网站"));
    LB_OfficialURL->setText(WebSiteAddress);
    // A QLabel has no clicked signal, so mouse releases on this label and on LB_CopyRight_S are
    // caught in eventFilter.
    LB_OfficialURL->installEventFilter(this);
    LB_CopyRight_S->setWordWrap(true);
    LB_CopyRight_S->setCursor(Qt::PointingHandCursor);
    LB_CopyRight_S->setText(ShortNoticeText);
    LB_CopyRight_S->installEventFilter(this);
    // closeEvent refuses to close while this is false, and an earlier window leaves it false after
    // a finished download.
    UpdateCancelled = true;
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_PC_UpdateVer::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_PC_UpdateVer::BitBtn2Click);

    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* message = new QHBoxLayout;
    message->addWidget(picture);
    message->addWidget(LB_Msg, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 10);
    layout->addWidget(LB_NewVer);
    layout->addWidget(LB_OldVer);
    layout->addSpacing(6);
    layout->addWidget(LB_Title);
    // The one widget with a stretch factor: it takes the height that the progress bar and label
    // leave while hidden, and gives it back when they appear.
    layout->addWidget(LB_Content, 1);
    layout->addLayout(message);
    layout->addWidget(PB_Progress);
    layout->addWidget(LB_Progress);
    layout->addLayout(buttons);
    layout->addSpacing(6);
    layout->addWidget(LB_OfficialURL);
    layout->addWidget(LB_CopyRight_S);
    // No border icons on any desktop.
    ui::useOwnCaption(this);
}

// A spontaneous show event comes from the window system, for instance when a minimised window is
// restored, and must not start another check. Each show made by the program does start one.
void TFrm_PC_UpdateVer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        StartCheck();
}

void TFrm_PC_UpdateVer::closeEvent(QCloseEvent* event) {
    // While a download runs only "取消(&C)" ends the window.
    if (!UpdateCancelled && !m_finishing) {
        // m_finishing lets a close through after a finished download, when UpdateCancelled is
        // still false.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFrm_PC_UpdateVer::keyPressEvent(QKeyEvent* event) {
    // No key closes the window; Esc included.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler answers Esc with reject(), which would end the dialog in the
        // middle of a check or a download.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Receives the events of the two labels registered in the constructor. The release of any mouse
// button counts as a click, and the event still goes on to QDialog's filter afterwards.
bool TFrm_PC_UpdateVer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == LB_OfficialURL)
            OpenOrTell(QUrl(WebSiteAddress), QStringLiteral("官方网站"));
        else if (watched == LB_CopyRight_S)
            ShowInfo(LongNoticeText);
    }
    return QDialog::eventFilter(watched, event);
}

// A member of this class so that StartCheck can hand it to waitStep as a member pointer.
void TFrm_PC_UpdateVer::SetWaitVisible(bool show, const QString& text) {
    SetSharedWaitVisible(this, show, text);
}

// Started by showEvent, and by BitBtn1Click as long as no newer build is known.
void TFrm_PC_UpdateVer::StartCheck() {
    StartWorker(this, [](UpdateWorker& w) {
        int state = 0;
        {
            // Lives until the end of the inner block, so it is destroyed once CheckForUpdate
            // returns and before ShowState gets the result.
            const auto wait = w.waitStep(&TFrm_PC_UpdateVer::SetWaitVisible,
                                         QStringLiteral("正在检测新版本，请稍候......"));
            state = CheckForUpdate();
        }
        w.sync(&TFrm_PC_UpdateVer::ShowState, state);
    });
}

// Any state other than 1 and 2 is shown as a failed check, with the button relabelled for another
// try. The state is stored because the next click on BitBtn1 is decided by it.
void TFrm_PC_UpdateVer::ShowState(int state) {
    CheckState = state;
    const QString current = QStringLiteral("当前版本：") + versionLabel(QString::number(BuildNumber));
    LB_OldVer->setText(current);
    // Disabled only when the program is up to date; after a failed check the button has to work,
    // since it repeats the check.
    BitBtn1->setEnabled(state != 1);
    if (state == 1 || state == 2) {
        LB_NewVer->setText(QStringLiteral("最新版本：") + versionLabel(RemoteTitle));
        LB_Title->setText(RemoteTitle + QStringLiteral("升级内容："));
        LB_Content->setHtml(LinkedHtml(RemoteContent));
        LB_Msg->setText(state == 1 ? QStringLiteral("    当前已经是最新版本！")
                                   : QStringLiteral("    发现新版本，请您及时升级......"));
        BitBtn1->setText(QStringLiteral("立即升级(&U)"));
    } else {
        LB_NewVer->setText(QStringLiteral("最新版本：未知"));
        LB_Title->setText(QString::number(BuildNumber) + QStringLiteral("升级内容："));
        LB_Content->setPlainText(QStringLiteral("未知"));
        LB_Msg->setText(QStringLiteral("    网络错误或更新文件不存在！"));
        BitBtn1->setText(QStringLiteral("立即检测(&U)"));
    }
    // Searches the text that LB_Content holds now, so it has to follow setHtml or setPlainText.
    BoldHeadings();
}

// Each heading line is made bold where it first occurs in the text.
void TFrm_PC_UpdateVer::BoldHeadings() {
    const QStringList lines = LB_Content->toPlainText().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // The trimmed line must equal a heading as a whole: "  优化：" matches, "优化：速度" does not.
        const QString text = line.trimmed();
        for (const Heading& h : Headings) {
            if (text == QString::fromUtf8(h.text))
                HighlightFirstOccurrence(LB_Content, text, h.length);
        }
        if (text.contains(QStringLiteral("正式版发布！")))
            HighlightFirstOccurrence(LB_Content, text, 6);
    }
    // Moving the cursor also scrolls, so the notes are shown from their first line.
    LB_Content->moveCursor(QTextCursor::Start);
}

// One button with two tasks: state 2 downloads, any other state checks again. A click cannot
// arrive in state 1, because ShowState has disabled the button.
void TFrm_PC_UpdateVer::BitBtn1Click() {
    if (CheckState == 2)
        StartDownload();
    else
        StartCheck();
}

// The flag has to be set before close(), or closeEvent would ignore the close during a download.
// The progress callback returns false at its next call.
void TFrm_PC_UpdateVer::BitBtn2Click() {
    UpdateCancelled = true;
    close();
}

// The clock, the flag and the widgets are set before the worker starts, because its callback reads
// the flag and ShowProgress reads the clock.
void TFrm_PC_UpdateVer::StartDownload() {
    m_started.start();
    UpdateCancelled = false;
    DownloadStarted();
    StartWorker(this, [](UpdateWorker& w) {
        // No byte count equals -1, so the first report reaches the window even when it says 0
        // bytes.
        qint64 lastReceived = -1;
        const QString message = DownloadUpgrader([&w, &lastReceived](qint64 total, qint64 received) {
            if (UpdateCancelled)
                return false;
            // A report that repeats the last count is not passed on to the window.
            if (received != lastReceived) {
                lastReceived = received;
                w.sync(&TFrm_PC_UpdateVer::ShowProgress, total, received);
            }
            return true;
        });
        // Hides the progress before DownloadDone shows a message or ends the window. After a
        // cancel it is left out, and DownloadDone returns at once.
        if (!UpdateCancelled)
            w.sync(&TFrm_PC_UpdateVer::DownloadEnded);
        w.sync(&TFrm_PC_UpdateVer::DownloadDone, message);
    });
}

// Clears what an earlier download left on the label and bar. BitBtn1 is disabled so that no click
// starts a second download beside this one. The range of 100 holds until ShowProgress sets the
// real maximum.
void TFrm_PC_UpdateVer::DownloadStarted() {
    LB_Progress->clear();
    LB_Progress->show();
    PB_Progress->setRange(0, 100);
    PB_Progress->setValue(0);
    PB_Progress->show();
    BitBtn1->setEnabled(false);
    BitBtn1->setText(QStringLiteral("正在下载(&U)"));
}

void TFrm_PC_UpdateVer::ShowProgress(qint64 total, qint64 received) {
    LB_Progress->setText(DownloadProgressText(total, received, m_started.elapsed()));
    // The bar counts kilobytes, so that sizes beyond its integer range still fit.
    PB_Progress->setMaximum(int(std::max<qint64>(total / 1024, 1)));
    // Capped at total, so the bar never passes its end. For 2500000 of 5000000 bytes the maximum
    // is 4882 and the value 2441. A total of 0 gives a maximum of 1 and a value of 0, an empty
    // bar; a range of 0 to 0 would make Qt show a busy indicator.
    PB_Progress->setValue(int(std::min(received, total) / 1024));
}

// Runs for a failed download as well as for a finished one, since the message is looked at later,
// in DownloadDone.
void TFrm_PC_UpdateVer::DownloadEnded() {
    LB_Progress->clear();
    LB_Progress->hide();
    PB_Progress->hide();
    BitBtn1->setText(QStringLiteral("开始升级(&U)"));
}

// An empty message means that the download succeeded; any other text is shown and the window stays
// open.
void TFrm_PC_UpdateVer::DownloadDone(const QString& message) {
    if (UpdateCancelled)
        return;
    if (!message.isEmpty()) {
        ShowInfo(message);
        return;
    }
    // Set before accept(), so that closeEvent does not hold the window back while UpdateCancelled
    // is false.
    m_finishing = true;
    accept();
    // Queued, so the main window closes from the event loop after this method has returned, not
    // from inside the dialog's own call.
    if (Frm_Main)
        QMetaObject::invokeMethod(Frm_Main.data(), &QWidget::close, Qt::QueuedConnection);
}
