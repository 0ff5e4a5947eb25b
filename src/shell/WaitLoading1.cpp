#include "shell/WaitLoading1.h"

#include "core/ui/Messages.h"
#include "core/ui/WindowRoutines.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/KeptFocus.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>

#include <optional>

namespace {

QMetaObject::Connection sharedCallerWatch;

// The control of each waiting window that had the focus when its wait began.
struct FocusBeforeWait {
    QPointer<QWidget> window;
    ui::KeptFocus focus;
};
QList<FocusBeforeWait>& focusBeforeWait() {
    static QList<FocusBeforeWait> kept;
    kept.removeIf([](const FocusBeforeWait& k) { return !k.window; });
    return kept;
}

std::optional<ui::KeptFocus> takeFocusBeforeWait(const QWidget* window) {
    QList<FocusBeforeWait>& kept = focusBeforeWait();
    for (qsizetype i = 0; i < kept.size(); ++i)
        if (kept[i].window == window)
            return kept.takeAt(i).focus;
    return std::nullopt;
}

void DisableWindow(QWidget* window) {
    if (!window)
        return;
    // A second wait before the first has ended finds the focus gone with the disabled window: the first's
    // stays.
    const ui::KeptFocus focus(window);
    if (focus.control() && window->isAncestorOf(focus.control())) {
        takeFocusBeforeWait(window);
        focusBeforeWait().append(FocusBeforeWait{window, focus});
    }
    window->setEnabled(false);
}

// Enables the window and gives the focus back to the control that had it before the wait, else to the
// window.
void EnableAndFocus(QWidget* window) {
    if (!window)
        return;
    const std::optional<ui::KeptFocus> focus = takeFocusBeforeWait(window);
    window->setEnabled(true);
    window->activateWindow();
    if (focus)
        focus->giveBack(window);
    else
        window->setFocus();
}

} // namespace

TFrm_WaitLoading1::TFrm_WaitLoading1(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Frm_WaitLoading1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(450, 180);
    setWindowOpacity(234 / 255.0);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(78, 124, 181));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);

    ActivityIndicator1 = new ui::ActivityIndicator(this);
    ActivityIndicator1->setObjectName(QStringLiteral("ActivityIndicator1"));
    LB_Content = new QLabel(QStringLiteral("正在加载数据，请稍候......"), this);
    LB_Content->setObjectName(QStringLiteral("LB_Content"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);
    font.setBold(true);
    LB_Content->setFont(font);
    LB_Content->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LB_Content->setWordWrap(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(ActivityIndicator1, 0, 0, Qt::AlignCenter);
    grid->addWidget(LB_Content, 0, 1, 1, 3);
    for (int column = 0; column < 4; ++column)
        grid->setColumnStretch(column, 1);
    StartIndicator();
}

void TFrm_WaitLoading1::StartIndicator() {
    ActivityIndicator1->start();
}

void TFrm_WaitLoading1::ClearAndStopIndicator() {
    LB_Content->clear();
    ActivityIndicator1->stop();
}

void TFrm_WaitLoading1::start(const QString& text, qint64) {
    StartIndicator();
    LB_Content->setText(text);
    CentreOnDesktop(this);
    show();
    repaint();
}

bool TFrm_WaitLoading1::update(qint64) {
    return true;
}

void TFrm_WaitLoading1::end() {
    ClearAndStopIndicator();
    hide();
}

void SetSharedWaitVisible(QWidget* window, bool show, const QString& text) {
    TFrm_WaitLoading1* wait = Frm_WaitLoading1;
    QObject::disconnect(sharedCallerWatch);
    if (show) {
        if (wait) {
            wait->start(text, 0);
            if (window)
                sharedCallerWatch =
                    QObject::connect(window, &QObject::destroyed, wait, &TFrm_WaitLoading1::end);
        }
        DisableWindow(window);
        return;
    }
    if (wait)
        wait->end();
    EnableAndFocus(window);
}

bool AskYesNoAsideWait(const QString& text) {
    const QPointer<TFrm_WaitLoading1> wait = Frm_WaitLoading1;
    const bool shown = wait && wait->isVisible();
    if (shown)
        wait->hide();
    const bool yes = AskYesNoInFront(text);
    if (shown && wait)
        wait->show();
    return yes;
}

void SetModalWaitVisible(QWidget* dialog, QPointer<TFrm_WaitLoading1>& ModalWaitWindow, bool show,
                         const QString& text) {
    if (show) {
        if (!ModalWaitWindow)
            ModalWaitWindow = new TFrm_WaitLoading1(dialog);
        ModalWaitWindow->start(text, 0);
        DisableWindow(dialog);
        return;
    }
    delete ModalWaitWindow.data();
    EnableAndFocus(dialog);
}
