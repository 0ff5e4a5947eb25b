#include "shell/XT_Welcome.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/WindowRoutines.h"
#include "platform/os/WholeFile.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/LinkAccessibility.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"
#include "shell/MainTabs.h"

#include <QCloseEvent>
#include <QDir>
#include <QImage>
#include <QMdiSubWindow>
#include <QPainter>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

namespace {

struct Link {
    const char* name;
    const char* command;
};

const Link Links[] = {
    {"ShowForm_KHML", "B_B_CustomerList"},   {"ShowForm_CPML", "B_B_GoodsList"},
    {"ShowForm_PLDRKSHD", "B_Y_Input_Bill"}, {"ShowForm_DJCX", "B_Y_BillCx"},
    {"ShowForm_SHKD", "B_Y_NewShd"},         {"ShowForm_HZTJ", "B_Y_BillHzTj"},
    {"ShowForm_MXTJ", "B_Y_BillMxTj"},       {"ShowForm_XTSZ", "B_S_SysSet"},
    {"ShowForm_WDSZ", "B_T_Wdsz"},           {"ShowForm_DYPZ", "B_T_Dypz"},
};

// One row of the page's grid of nine columns: column, link name (or none), picture, caption (or none).
struct Cell {
    int column;
    const char* link;
    const char* picture;
    const char* caption;
};

const QList<QList<Cell>> Rows = {
    {{1, "ShowForm_KHML", "images/khml.png", "客户目录"},
     {5, "ShowForm_PLDRKSHD", "images/pldrshd.png", "批量导入送货单"},
     {9, "ShowForm_XTSZ", "images/xtsz.png", "系统设置"}},
    {{5, nullptr, "images/b_arrow_bottom.png", nullptr}},
    {{3, "ShowForm_SHKD", "images/shkd.png", "送货开单"},
     {4, nullptr, "images/b_arrow_right.png", nullptr},
     {5, "ShowForm_DJCX", "images/djcx.png", "单据查询"},
     {6, nullptr, "images/g_arrow_right.png", nullptr},
     {7, "ShowForm_MXTJ", "images/mxtj.png", "单据明细统计(对账明细)"},
     {9, "ShowForm_WDSZ", "images/wdsz.png", "我的设置"}},
    {{5, nullptr, "images/g_arrow_bottom.png", nullptr}},
    {{1, "ShowForm_CPML", "images/cpml.png", "产品目录"},
     {5, "ShowForm_HZTJ", "images/hztj.png", "单据汇总统计"},
     {9, "ShowForm_DYPZ", "images/dypz.png", "打印配置"}},
};

const QString EmptyCell = QStringLiteral("<td width=\"11%\" align=\"center\">&nbsp;</td>");

QString CellText(const Cell& cell) {
    const QString picture =
        QStringLiteral("<img src=\"%1\" class=\"menuImage\" onmouseover=\"changeImageState(this,1)\" "
                       "onmouseout=\"changeImageState(this,0)\" />")
            .arg(QString::fromLatin1(cell.picture));
    QString content = picture;
    if (cell.link)
        content = QStringLiteral("<a href=\"%1\">%2<br /><span class=\"menuCaption3\">%3</span></a>")
                      .arg(QString::fromLatin1(cell.link), picture, QString::fromUtf8(cell.caption));
    return QStringLiteral("<td width=\"11%\" align=\"center\">") + content + QStringLiteral("</td>");
}

QString RowText(const QList<Cell>& cells) {
    QString row = QStringLiteral("<tr>");
    for (int column = 1; column <= 9; ++column) {
        auto it =
            std::find_if(cells.begin(), cells.end(), [column](const Cell& c) { return c.column == column; });
        row += it == cells.end() ? EmptyCell : CellText(*it);
    }
    return row + QStringLiteral("</tr>\n");
}

QString SpacerRow() {
    QString row = QStringLiteral("<tr>");
    for (int column = 1; column <= 9; ++column)
        row += EmptyCell;
    return row + QStringLiteral("</tr>\n");
}

// The text after the last "/", "\" or ":" of the address.
QString NamePart(const QString& address) {
    const qsizetype cut =
        std::max({address.lastIndexOf(QLatin1Char('/')), address.lastIndexOf(QLatin1Char('\\')),
                  address.lastIndexOf(QLatin1Char(':'))});
    return address.mid(cut + 1);
}

QString PagePath() {
    return AppPath(QStringLiteral("Navigator/index.html"));
}

// The faded copy of a picture, as the page's script shows it under the pointer.
const QString OverSuffix = QStringLiteral("#over");
const qreal OverOpacity = 0.8;

QImage FadedPicture(const QVariant& picture) {
    QImage image = picture.typeId() == QMetaType::QImage       ? picture.value<QImage>()
                   : picture.typeId() == QMetaType::QByteArray ? QImage::fromData(picture.toByteArray())
                                                               : picture.value<QPixmap>().toImage();
    if (image.isNull())
        return image;
    QImage faded(image.size(), QImage::Format_ARGB32_Premultiplied);
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(OverOpacity);
    painter.drawImage(0, 0, image);
    return faded;
}

} // namespace

TFrm_XT_Welcome::TFrm_XT_Welcome(QWidget* mainWindow) : m_main(mainWindow) {
    setObjectName(QStringLiteral("Frm_XT_Welcome"));
    setWindowTitle(QStringLiteral("导航窗口"));
    SelectTabOnOwnActivation(this);
    resize(MainClientWidth, MainClientHeight);
    CppWebBrowser1 = new QTextBrowser(this);
    CppWebBrowser1->setObjectName(QStringLiteral("CppWebBrowser1"));
    CppWebBrowser1->setOpenLinks(false);
    CppWebBrowser1->setFrameShape(QFrame::NoFrame);
    connect(CppWebBrowser1, &QTextBrowser::anchorClicked, this, &TFrm_XT_Welcome::LinkClicked);
    connect(CppWebBrowser1, &QTextBrowser::highlighted, this, [this](const QUrl& link) {
        ChangeImageState(link.isEmpty() ? QString() : NamePart(link.toString()));
    });
    connect(CppWebBrowser1, &QTextBrowser::sourceChanged, this, &TFrm_XT_Welcome::SetFullHeight);
    CppWebBrowser1->document()->setUndoRedoEnabled(false);
    ui::ExposeLinks(CppWebBrowser1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CppWebBrowser1);
    AID_Tree = new ui::ActivityIndicator(this);
    AID_Tree->setObjectName(QStringLiteral("AID_Tree"));
    AID_Tree->move(8, 8);
    AID_Tree->hide();
    StartNavigationLoad();
}

QString TFrm_XT_Welcome::PageText() {
    QString page = QStringLiteral(
        "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n"
        "<title>无标题文档</title>\n"
        "<link href=\"navigator.css\" rel=\"stylesheet\" type=\"text/css\" />\n"
        "<script type=\"text/javascript\" src=\"navigator.js\"></script>\n</head>\n"
        "<body scroll=\"no\" style=\"border:0px;overflow:hidden;\">\n"
        "<table id=\"mainTable\" width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\n"
        "<tr><td width=\"15%\">&nbsp;</td>\n"
        "<td width=\"70%\" align=\"center\" valign=\"top\" style=\"padding-top:40px;\">\n"
        "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\n");
    for (qsizetype i = 0; i < Rows.size(); ++i) {
        if (i > 0)
            page += SpacerRow();
        page += RowText(Rows[i]);
    }
    page += QStringLiteral("</table>\n</td>\n<td width=\"15%\">&nbsp;</td></tr>\n</table>\n"
                           "<script type=\"text/javascript\">setFullHeight(\"mainTable\");</script>\n"
                           "</body>\n</html>\n");
    return page;
}

QString TFrm_XT_Welcome::CommandOfLink(const QString& linkName) {
    for (const Link& link : Links)
        if (linkName == QLatin1String(link.name))
            return QString::fromLatin1(link.command);
    return {};
}

void TFrm_XT_Welcome::StartNavigationLoad() {
    StartWorker(this, [](Worker<TFrm_XT_Welcome>& w) {
        w.sync(&TFrm_XT_Welcome::SetIndicatorVisible, true);
        try {
            w.sync(&TFrm_XT_Welcome::WriteAndOpenPage);
        } catch (...) {
        }
        w.sync(&TFrm_XT_Welcome::SetIndicatorVisible, false);
    });
}

void TFrm_XT_Welcome::SetIndicatorVisible(bool on) {
    AID_Tree->setVisible(on);
    AID_Tree->raise();
    if (on)
        AID_Tree->start();
    else
        AID_Tree->stop();
}

void TFrm_XT_Welcome::WriteAndOpenPage() {
    if (const QString failure = os::writeWholeFile(PagePath(), PageText().toUtf8()); !failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    if (CppWebBrowser1BeforeNavigate2(PagePath()))
        CppWebBrowser1->setSource(QUrl::fromLocalFile(PagePath()));
}

bool TFrm_XT_Welcome::CppWebBrowser1BeforeNavigate2(const QString& address) {
    const QString name = NamePart(address);
    if (name.contains(QLatin1String("html")))
        return true;
    const QString command = CommandOfLink(name);
    if (!command.isEmpty())
        if (auto* main = qobject_cast<TFrm_Main*>(m_main))
            RunMainCommand(*main, command);
    return false;
}

// A followed link opens only local pages, in this window; nothing is handed to another program.
void TFrm_XT_Welcome::LinkClicked(const QUrl& url) {
    const QUrl target = CppWebBrowser1->source().resolved(url);
    if (!CppWebBrowser1BeforeNavigate2(url.toString()))
        return;
    if (target.isLocalFile())
        CppWebBrowser1->setSource(target);
}

void TFrm_XT_Welcome::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMinimized();
    else
        showMinimized();
}

void TFrm_XT_Welcome::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    EnforceMinSize(this);
    SetFullHeight();
}

// Each picture inside the link shows its faded copy while the pointer is over the link, its own picture
// otherwise.
void TFrm_XT_Welcome::ChangeImageState(const QString& linkName) {
    QTextDocument* page = CppWebBrowser1->document();
    struct Change {
        int position;
        int length;
        QTextImageFormat picture;
    };
    QList<Change> changes;
    for (QTextBlock block = page->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat picture = fragment.charFormat().toImageFormat();
            if (!picture.isValid() || !picture.isAnchor())
                continue;
            QString name = picture.name();
            const bool faded = name.endsWith(OverSuffix);
            if (faded)
                name.chop(OverSuffix.size());
            const bool over = !linkName.isEmpty() && picture.anchorHref() == linkName;
            if (over == faded)
                continue;
            if (over && !m_fadedPictures.contains(name)) {
                const QImage copy = FadedPicture(page->resource(QTextDocument::ImageResource, QUrl(name)));
                if (copy.isNull())
                    continue;
                // Looked up resolved against the page's address, as the page's own pictures are.
                page->addResource(QTextDocument::ImageResource,
                                  page->baseUrl().resolved(QUrl(name + OverSuffix)), copy);
                m_fadedPictures.insert(name);
            }
            picture.setName(over ? name + OverSuffix : name);
            changes.append({fragment.position(), fragment.length(), picture});
        }
    }
    for (const Change& change : changes) {
        QTextCursor cursor(page);
        cursor.setPosition(change.position);
        cursor.setPosition(change.position + change.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.picture);
    }
}

// The page's outer table, "mainTable", is as high as the page is.
void TFrm_XT_Welcome::SetFullHeight() {
    QTextDocument* page = CppWebBrowser1->document();
    QTextTable* table = nullptr;
    for (QTextFrame* frame : page->rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable*>(frame)))
            break;
    if (!table)
        return;
    const qreal height = CppWebBrowser1->viewport()->height() - 2 * page->documentMargin();
    QTextTableFormat format = table->format();
    if (height <= 0 || format.height() == QTextLength(QTextLength::FixedLength, height))
        return;
    format.setHeight(QTextLength(QTextLength::FixedLength, height));
    table->setFormat(format);
}
