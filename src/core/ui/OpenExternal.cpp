#include "core/ui/OpenExternal.h"

#include "core/ui/Messages.h"

#include <QDesktopServices>
#include <QDir>
#include <QString>
#include <QUrl>
#include <utility>

namespace {

ExternalOpener& Opener() {
    static ExternalOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

QString PlaceText(const QUrl& url) {
    if (url.isLocalFile())
        return QStringLiteral("位置：") + QDir::toNativeSeparators(url.toLocalFile());
    return QStringLiteral("网址：") + url.toDisplayString();
}

} // namespace

void OpenOrTell(const QUrl& url, const QString& what) {
    if (!Opener()(url))
        ShowInfo(QStringLiteral("没有找到可以打开%1的程序！\r\n%2").arg(what, PlaceText(url)));
}

ExternalOpener SetExternalOpener(ExternalOpener opener) {
    return std::exchange(Opener(), std::move(opener));
}
