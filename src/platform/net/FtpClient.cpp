#include "platform/net/FtpClient.h"

#include <QIODevice>
#include <QStringList>
#include <QUrl>
#include <functional>

#include "platform/net/CurlLibrary.h"

namespace net {

namespace {

size_t readData(char* buffer, size_t size, size_t count, void* device) {
    const qint64 n = static_cast<QIODevice*>(device)->read(buffer, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// Data kept up to a bound; the transfer stops at the first block beyond it.
struct BoundedData {
    QByteArray bytes;
    qint64 max = 0;
    bool cut = false;
};

size_t keepBoundedData(char* data, size_t size, size_t count, void* bounded) {
    auto* kept = static_cast<BoundedData*>(bounded);
    const qint64 n = qint64(size * count);
    const qint64 room = kept->max - kept->bytes.size();
    kept->bytes.append(data, qsizetype(qMin(n, qMax<qint64>(room, 0))));
    if (n <= room)
        return size * count;
    kept->cut = true;
    return 0;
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

bool isValidFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && isValidName(name);
}

// Before 8.9.0 libcurl closed a TLS 1.3 data connection while the server's session tickets were still unread,
// so the server could lose the end of an upload and still answer "226". TLS 1.2 has no such late messages.
bool needsTls12Cap() {
    const curl_version_info_data* info = Curl().version_info(CURLVERSION_NOW);
    return !info || info->version_num < 0x080900;
}

// What every request checks before it connects; "" when the server and folder may be used.
QString checkTarget(const ServerAccount& account, const QString& folder) {
    if (!isValidHost(account.host))
        return QStringLiteral("ftp服务器名称无效：") + account.host;
    if (!isValidName(folder))
        return QStringLiteral("文件名或目录名无效");
    return {};
}

// One request to the server: the login, the folder (or a file in it), passive binary transfers, names in
// UTF-8 where the server agrees, and the commands to send right after the login and, in the folder, after
// the transfer.
TransferResult request(const ServerAccount& account, const QString& folder, const QString& fileName,
                       const QList<QByteArray>& before, const QList<QByteArray>& after,
                       const std::function<void(CURL*)>& transfer) {
    CurlTransfer t;
    CURL* c = t.handle();
    if (!c)
        return t.perform();
    t.setAccount(account, "ftp");
    const QByteArray url = serverUrl("ftp", account) + folderPath(folder) + QUrl::toPercentEncoding(fileName);
    Curl().easy_setopt(c, CURLOPT_URL, url.constData());
    Curl().easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
    if (needsTls12Cap())
        Curl().easy_setopt(c, CURLOPT_SSLVERSION,
                           long(CURL_SSLVERSION_DEFAULT) | long(CURL_SSLVERSION_MAX_TLSv1_2));
    Curl().easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_NONE));
    Curl().easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, 10000L);
    // Asked for after the login; a server without UTF-8 support refuses it, and the request goes on.
    Curl().easy_setopt(c, CURLOPT_QUOTE, t.keepList(QList<QByteArray>{"*OPTS UTF8 ON"} + before));
    if (!after.isEmpty())
        Curl().easy_setopt(c, CURLOPT_POSTQUOTE, t.keepList(after));
    transfer(c);
    return t.perform();
}

// Commands alone, right after the login, without a transfer: their names are paths from the login folder.
TransferResult commands(const ServerAccount& account, const QList<QByteArray>& lines) {
    return request(account, {}, {}, lines, {}, [](CURL* c) { Curl().easy_setopt(c, CURLOPT_NOBODY, 1L); });
}

QByteArray command(const char* verb, const QString& name) {
    return QByteArray(verb) + ' ' + name.toUtf8();
}

// The path of a file of the folder as a command names it from the login folder.
QString inFolder(const QString& folder, const QString& name) {
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString root = folder.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    return parts.isEmpty() ? root + name : root + parts.join(QLatin1Char('/')) + QLatin1Char('/') + name;
}

} // namespace

QString partialUploadName(const QString& fileName) {
    return fileName + QStringLiteral(".part");
}

TransferResult uploadFile(const ServerAccount& account, const QString& folder, const QString& fileName,
                          QIODevice& data) {
    if (const QString invalid = checkTarget(account, folder); !invalid.isEmpty())
        return {false, invalid, {}, {}, 0, {}};
    if (!isValidFileName(fileName))
        return {false, QStringLiteral("文件名或目录名无效"), {}, {}, 0, {}};
    const QString partial = partialUploadName(fileName);
    const QList<QByteArray> rename{command("RNFR", partial), command("RNTO", fileName)};
    TransferResult sent = request(account, folder, partial, {}, rename, [&](CURL* c) {
        Curl().easy_setopt(c, CURLOPT_UPLOAD, 1L);
        Curl().easy_setopt(c, CURLOPT_READFUNCTION, readData);
        Curl().easy_setopt(c, CURLOPT_READDATA, &data);
        if (!data.isSequential())
            Curl().easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(data.size() - data.pos()));
    });
    if (sent.ok)
        return sent;
    // The whole file arrived, but the server renames nothing over an existing file: the older one goes first.
    if (sent.code == CURLE_QUOTE_ERROR) {
        const TransferResult renamed = commands(account, {"*" + command("DELE", inFolder(folder, fileName)),
                                                          command("RNFR", inFolder(folder, partial)),
                                                          command("RNTO", inFolder(folder, fileName))});
        if (renamed.ok)
            return renamed;
    }
    // Whatever arrived of the file goes; the reason of the failed upload stands. A failure before the upload
    // began (the login, the folder) left nothing, and is not tried again.
    if (sent.command == QLatin1String("STOR") || sent.code == CURLE_QUOTE_ERROR)
        commands(account, {"*" + command("DELE", inFolder(folder, partial))});
    return sent;
}

TransferResult listFolder(const ServerAccount& account, const QString& folder, QStringList& names,
                          qint64 maxBytes, bool* cut) {
    names.clear();
    if (cut)
        *cut = false;
    if (const QString invalid = checkTarget(account, folder); !invalid.isEmpty())
        return {false, invalid, {}, {}, 0, {}};
    BoundedData listing{{}, qMax<qint64>(maxBytes, 0), false};
    TransferResult listed = request(account, folder, {}, {}, {}, [&](CURL* c) {
        Curl().easy_setopt(c, CURLOPT_DIRLISTONLY, 1L);
        Curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, keepBoundedData);
        Curl().easy_setopt(c, CURLOPT_WRITEDATA, &listing);
    });
    if (listing.cut && listed.code == CURLE_WRITE_ERROR)
        listed = {true, {}, {}, {}, 0, {}};
    if (!listed.ok)
        return listed;
    QList<QByteArray> lines = listing.bytes.split('\n');
    // The line the bound cut through is no name.
    if (listing.cut && !lines.isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Some servers name each file with the folder before it.
        const QString name = QString::fromUtf8(line).section(QLatin1Char('/'), -1);
        if (isValidFileName(name) && name != QLatin1String(".") && name != QLatin1String(".."))
            names << name;
    }
    if (cut)
        *cut = listing.cut;
    return listed;
}

TransferResult deleteFiles(const ServerAccount& account, const QString& folder, const QStringList& names) {
    if (const QString invalid = checkTarget(account, folder); !invalid.isEmpty())
        return {false, invalid, {}, {}, 0, {}};
    QList<QByteArray> lines;
    for (const QString& name : names) {
        if (!isValidFileName(name))
            return {false, QStringLiteral("文件名或目录名无效"), {}, {}, 0, {}};
        lines << command("DELE", inFolder(folder, name));
    }
    return lines.isEmpty() ? TransferResult{true, {}, {}, {}, 0, {}} : commands(account, lines);
}

} // namespace net
