/*
 * Builds the About box: a painted banner above a grid of captions and values, two of which act as
 * links. The constructor creates the widgets and fills the texts that stay the same, while the
 * notice and the version label are filled each time the box is shown. A QLabel has no click
 * signal, so the dialog installs itself as event filter on both links and turns mouse and key
 * events into calls of the two click methods. Each of these copies the label's text and then opens
 * a web page.
 */
#include "shell/About.h"

#include "core/AppGlobals.h"
#include "core/ui/OpenExternal.h"
#include "platform/ui/FixedDialog.h"
#include "shell/ReleaseRevision.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Paints the picture in code, so no image file is needed. A new QPixmap has undefined content,
// which is why the gradient covers the whole area before anything else is drawn.
QPixmap Banner(const QSize& size) {
    QPixmap picture(size);
    QPainter p(&picture);
    QLinearGradient fill(0, 0, size.width(), size.height());
    fill.setColorAt(0, QColor(31, 86, 168));
    fill.setColorAt(1, QColor(61, 140, 214));
    p.fillRect(picture.rect(), fill);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    // The circles run over the edge on purpose of the layout: at 546 x 190 this one has its centre
    // at (486, 30) and reaches x = 626, so the right part is cut off.
    p.drawEllipse(QPoint(size.width() - 60, 30), 140, 140);
    p.drawEllipse(QPoint(size.width() - 10, size.height()), 90, 90);
    QFont title;
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(32, 50, size.width() - 64, 44), Qt::AlignLeft | Qt::AlignVCenter, ProductName);
    QFont subtitle;
    subtitle.setPixelSize(15);
    p.setFont(subtitle);
    p.setPen(QColor(220, 232, 250));
    p.drawText(QRect(34, 100, size.width() - 64, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("送货单录入 · 打印 · 查询 · 统计"));
    return picture;
}

// Despite the name the text is right-aligned, so that a caption ends next to the value in the
// column to its right.
QLabel* LeftLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setWordWrap(true);
    return label;
}

// Starts empty; the caller or showEvent sets the text. Long texts wrap, since the dialog has a
// fixed size.
QLabel* ValueLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(true);
    return label;
}

// A link the pointer clicks and the keys reach (Tab) and follow (Enter, Space); its focus is drawn.
void MakeLink(QLabel* label, const QString& hint, QObject* filter) {
    label->setCursor(Qt::PointingHandCursor);
    // A QLabel takes no focus by default, and without focus no key press would reach it or the
    // filter.
    label->setFocusPolicy(Qt::StrongFocus);
    label->setToolTip(hint);
    label->setStyleSheet(QStringLiteral("QLabel { color: #1f56a8; text-decoration: underline; }"
                                        "QLabel:focus { border: 1px dotted #1f56a8; }"));
    // The filter has to be the dialog, whose eventFilter tells the links apart by their pointers.
    label->installEventFilter(filter);
}

// Copies first, so the text is already on the clipboard if the page cannot be opened.
void CopyAndOpen(const QString& text, const QUrl& url, const QString& what) {
    QApplication::clipboard()->setText(text);
    OpenOrTell(url, what);
}

} // namespace

TFrm_About::TFrm_About(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("Frm_About"));
    setWindowTitle(QStringLiteral("关于我们"));
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedHeight(190);
    // Painted at the full width of the dialog, so the scaling set below has nothing to stretch at
    // that size.
    Image1->setPixmap(Banner(QSize(546, 190)));
    Image1->setScaledContents(true);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("GridPanel1"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(24, 8, 24, 12);
    // The values span the last two columns, so captions and values share the width at about 2 to
    // 6.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 5);
    grid->setColumnStretch(2, 1);
    LB_Notice_L = ValueLabel(panel, "LB_Notice_L");
    // Replaces the left alignment from ValueLabel; the notice spans all three columns of row 0,
    // and so the captions start at row 1.
    LB_Notice_L->setAlignment(Qt::AlignCenter);
    grid->addWidget(LB_Notice_L, 0, 0, 1, 3);
    LB_Ver = ValueLabel(panel, "LB_Ver");
    LB_Release = ValueLabel(panel, "LB_Release");
    LB_Phone = ValueLabel(panel, "LB_Phone");
    LB_QQ = ValueLabel(panel, "LB_QQ");
    LB_OfficialURL = ValueLabel(panel, "LB_OfficialURL");
    const std::pair<const char*, QLabel*> rows[] = {{"版本：", LB_Ver},
                                                    {"发行：", LB_Release},
                                                    {"联系电话：", LB_Phone},
                                                    {"QQ：", LB_QQ},
                                                    {"官方网站：", LB_OfficialURL}};
    int row = 1;
    for (const auto& [caption, value] : rows) {
        grid->addWidget(LeftLabel(QString::fromUtf8(caption), panel), row, 0);
        // The row number goes up only here, after the caption has used it: the version lands in
        // row 1, the web site in row 5.
        grid->addWidget(value, row++, 1, 1, 2);
    }
    LB_Release->setText(ReleaseRevision());
    LB_Phone->setText(MakerPhone);
    LB_QQ->setText(MakerQQ);
    LB_OfficialURL->setText(WebSiteAddress);
    MakeLink(LB_QQ, QStringLiteral("点击联系我们"), this);
    MakeLink(LB_OfficialURL, QStringLiteral("访问官方网站"), this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Image1);
    column->addWidget(panel, 1);
    // The banner takes 190 of the 358 in height, which leaves 168 for the panel.
    ui::makeFixedDialog(this, {546, 358});
}

// Both texts are read at each showing and not in the constructor, so a change made since then
// appears.
void TFrm_About::showEvent(QShowEvent* event) {
    LB_Notice_L->setText(LongNoticeText);
    LB_Ver->setText(VersionLabel());
    QDialog::showEvent(event);
}

bool TFrm_About::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested before each cast, because the cast is valid only for an event of that
    // class.
    const bool followed =
        (event->type() == QEvent::MouseButtonRelease &&
         static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) ||
        (event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter ||
                                               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space));
    if (followed) {
        if (watched == LB_OfficialURL)
            LB_OfficialURLClick();
        else if (watched == LB_QQ)
            LB_QQClick();
    }
    // A followed event is not swallowed here; it goes on through the base class like any other.
    return QDialog::eventFilter(watched, event);
}

void TFrm_About::LB_OfficialURLClick() {
    CopyAndOpen(LB_OfficialURL->text(), QUrl(WebSiteAddress), QStringLiteral("官方网站"));
}

void TFrm_About::LB_QQClick() {
    QUrl chat(QStringLiteral("https://wpa.qq.com/msgrd"));
    // The label's text goes into the query as it stands, so LB_QQ must hold the bare account
    // without a caption.
    chat.setQuery(QStringLiteral("v=3&uin=%1&site=qq&menu=yes").arg(LB_QQ->text()));
    CopyAndOpen(LB_QQ->text(), chat, QStringLiteral("在线客服"));
}
