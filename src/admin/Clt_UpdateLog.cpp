#include "admin/Clt_UpdateLog.h"

#include "admin/TextHighlights.h"
#include "core/AppGlobals.h"
#include "core/UpdateLogFile.h"
#include "core/ui/WindowRoutines.h"
#include "shell/Main.h"
#include "shell/MainTabs.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QKeyEvent>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

QString ReadUpdateLog(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QString text;
    if (const auto marked = QStringConverter::encodingForData(bytes)) {
        text =
            QStringDecoder(*marked, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless)
                .decode(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(bytes);
        if (utf8.hasError())
            text = QStringDecoder("GB18030").decode(bytes);
    }
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

TFrm_Clt_UpdateLog::TFrm_Clt_UpdateLog(QWidget* owner) : QWidget(owner), RichEdit1(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("Frm_Clt_UpdateLog"));
    setWindowTitle(QStringLiteral("升级日志"));
    SelectTabOnOwnActivation(this);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(MainClientWidth, MainClientHeight);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setAccessibleName(QStringLiteral("升级日志"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setOpenLinks(false);
    connect(RichEdit1, &QTextBrowser::anchorClicked, this,
            [](const QUrl& url) { QDesktopServices::openUrl(url); });
    if (QFile::exists(UpdateLogPath()))
        RichEdit1->setHtml(LinkedHtml(ReadUpdateLog(UpdateLogPath())));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RichEdit1);
}

void TFrm_Clt_UpdateLog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_highlighted) {
        m_highlighted = true;
        Highlight();
    }
}

// The version's notice in green; each line with a version's heading red or its release line maroon, both
// bold where they first occur.
void TFrm_Clt_UpdateLog::Highlight() {
    RichEdit1->setUpdatesEnabled(false);
    ColourRange(RichEdit1, 171, 83, Qt::darkGreen);
    for (const QString& line : RichEdit1->toPlainText().split(QLatin1Char('\n'))) {
        const QString text = line.trimmed();
        if (text.contains(QStringLiteral("升级内容：")))
            HighlightFirstOccurrence(RichEdit1, text, 13, Qt::red);
        else if (text.contains(QStringLiteral("正式版发布！")))
            HighlightFirstOccurrence(RichEdit1, text, 14, QColor(0x80, 0, 0));
    }
    RichEdit1->setUpdatesEnabled(true);
    RichEdit1->setFocus();
    RichEdit1->moveCursor(QTextCursor::Start);
}

void TFrm_Clt_UpdateLog::closeEvent(QCloseEvent* event) {
    SyncMainTab(Frm_Main, TabMode::Remove, windowTitle());
    QWidget::closeEvent(event);
}

void TFrm_Clt_UpdateLog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    EnforceMinSize(this);
}

void TFrm_Clt_UpdateLog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
