#include "platform/net/FtpClient.h"

#include <QIODevice>
#include <QStringList>
#include <QUrl>

#include "platform/net/CurlLibrary.h"

namespace net {

namespace {

size_t readData(char* buffer, size_t size, size_t count, void* device) {
    const qint64 n = static_cast<QIODevice*>(device)->read(buffer, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// The folder's parts as an address path: each part percent-encoded, "%2F" first for a folder taken from
// the server's root.
QByteArray folderPath(const QString& folder) {
    QByteArray path;
    if (folder.startsWith(QLatin1Char('/')))
        path = "%2F/";
    for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        path += QUrl::toPercentEncoding(part) + "/";
    return path;
}

bool isValidName(const QString& text) {
    for (const QChar ch : text)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            return false;
    return true;
}

// Before 8.9.0 libcurl closed a TLS 1.3 data connection while the server's session tickets were still unread,
// so the server could lose the end of an upload and still answer "226". TLS 1.2 has no such late messages.
bool uploadNeedsTls12Cap() {
    const curl_version_info_data* info = Curl().version_info(CURLVERSION_NOW);
    return !info || info->version_num < 0x080900;
}

} // namespace

TransferResult uploadFile(const ServerAccount& account, const QString& folder, const QString& fileName,
                          QIODevice& data) {
    if (!isValidHost(account.host))
        return {false, QStringLiteral("ftp服务器名称无效：") + account.host, {}};
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || !isValidName(fileName) ||
        !isValidName(folder))
        return {false, QStringLiteral("文件名或目录名无效"), {}};
    CurlTransfer transfer;
    CURL* c = transfer.handle();
    if (!c)
        return transfer.perform();
    transfer.setAccount(account, "ftp");
    const QByteArray url = serverUrl("ftp", account) + folderPath(folder) + QUrl::toPercentEncoding(fileName);
    Curl().easy_setopt(c, CURLOPT_URL, url.constData());
    Curl().easy_setopt(c, CURLOPT_UPLOAD, 1L);
    Curl().easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
    if (uploadNeedsTls12Cap())
        Curl().easy_setopt(c, CURLOPT_SSLVERSION,
                           long(CURL_SSLVERSION_DEFAULT) | long(CURL_SSLVERSION_MAX_TLSv1_2));
    Curl().easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_NONE));
    Curl().easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, 10000L);
    // Asked for after the login; a server without UTF-8 support refuses it, and the upload goes on.
    Curl().easy_setopt(c, CURLOPT_QUOTE, transfer.keepList({"*OPTS UTF8 ON"}));
    Curl().easy_setopt(c, CURLOPT_READFUNCTION, readData);
    Curl().easy_setopt(c, CURLOPT_READDATA, &data);
    if (!data.isSequential())
        Curl().easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(data.size() - data.pos()));
    return transfer.perform();
}

} // namespace net
