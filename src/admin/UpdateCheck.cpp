/*
 * Asks for the newest version, downloads the upgrader with its signature, and starts it.
 * CheckForUpdate must come first, since it fills RemoteVersion, against which both
 * DownloadUpgrader and RunUpgrader check the signature. Failures during a download travel as
 * UpdateFailure exceptions up to DownloadUpgrader, which turns them into a log row and a message.
 * The signature is checked twice: on the downloaded bytes before they are written, and on the
 * files read back before the start.
 */
#include "admin/UpdateCheck.h"

#include "core/AppGlobals.h"
#include "core/ErrorLog.h"
#include "core/SodiumLibrary.h"
#include "core/UpdateSite.h"
#include "core/WebRequest.h"
#include "platform/net/HttpGet.h"
#include "platform/os/WholeFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <stdexcept>

namespace {

const QString NetworkError = QStringLiteral("网络错误或更新文件不存在！");
const QString BadSignature = QStringLiteral("升级文件签名无效，已放弃升级！");
// A signature is 64 bytes, or 88 characters of Base64 with a line end.
constexpr qint64 SignatureMaxBytes = 4096;

// Error log codes of the update's own failures.
const QString DownloadFailureCode = QStringLiteral("V_10000");
const QString SignatureFailureCode = QStringLiteral("V_10001");

// Thrown by the download helpers: message is for the user, logText for the error log. The code
// defaults to a download failure, so only the signature checks name another one.
struct UpdateFailure {
    QString message;
    QString logText;
    QString code = DownloadFailureCode;
};

// A text member of the version information; a whole number is taken as its digits.
QString member(const QJsonObject& info, const char* name) {
    const QJsonValue v = info.value(QLatin1String(name));
    if (v.isString())
        return v.toString();
    // The number must survive the round trip through qint64: 28 gives "28", while 28.5 falls
    // through to the exception.
    if (v.isDouble() && v.toDouble() == double(qint64(v.toDouble())))
        return QString::number(qint64(v.toDouble()));
    throw std::runtime_error(std::string("版本信息缺少文本成员 ") + name);
}

int stateOfReply(const QString& reply) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (!doc.isObject())
        throw std::runtime_error("版本信息不是 JSON 对象：" + error.errorString().toStdString());
    const QJsonObject info = doc.object();
    // The globals are assigned one after the other, so a reply without "content" throws after the
    // version and title have already been replaced.
    RemoteVersion = member(info, "version");
    RemoteTitle = member(info, "title");
    RemoteContent = member(info, "content");
    bool ok = false;
    const int version = RemoteVersion.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error("版本号不是整数：" + RemoteVersion.toStdString());
    // With build 27 running, version "28" gives 2, while "27" and "26" both give 1.
    return version > UpdateBuildNumber ? 2 : 1;
}

// Returns the reply unjudged; bodyOf decides whether it is a failure. The caller sets the total
// time and the body limit, since the upgrader and its signature differ widely in size.
net::HttpReply fetch(const QString& url, const DownloadProgress& progress, int timeLimitMs, qint64 maxBytes) {
    net::HttpRequest request;
    request.url = url;
    const QByteArray types = "text/javascript, text/html, application/xml, text/xml";
    request.headers = {"Accept: " + types, "Content-Type: " + types, "Accept-Charset: UTF-8;",
                       "Accept-Encoding: UTF-8;", "Accept-Language: zh-CN"};
    request.connectTimeoutMs = 5000;
    request.responseTimeoutMs = 600000;
    request.totalTimeoutMs = timeLimitMs;
    request.maxBodyBytes = maxBytes;
    request.redirectsKeepHost = true;
    request.progress = progress;
    return net::httpGet(request);
}

// The body of a successful reply; throws UpdateFailure for a failed request or an error status, with
// `tooLarge` for a body over its limit.
QByteArray bodyOf(const net::HttpReply& reply, const QString& url, int timeLimitMs, const QString& tooLarge) {
    const QString logText = url + QStringLiteral("：") + reply.error;
    switch (reply.failure) {
    case net::HttpFailure::None:
        break;
    case net::HttpFailure::TooLarge:
        throw UpdateFailure{tooLarge, logText};
    case net::HttpFailure::TimedOut:
        throw UpdateFailure{
            QStringLiteral("升级文件在 %1 秒内未能下载完成，已放弃升级！").arg(timeLimitMs / 1000), logText};
    case net::HttpFailure::Redirected:
        throw UpdateFailure{QStringLiteral("升级文件的地址转到了更新网站以外，已放弃升级！"), logText};
    case net::HttpFailure::Transport:
    case net::HttpFailure::Aborted:
        throw UpdateFailure{NetworkError + reply.error, logText};
    }
    // A transfer can succeed and still carry an error page, such as a 404, whose body must not
    // pass as the file. A status outside 200 to 299 is refused.
    if (reply.status < 200 || reply.status > 299) {
        const QString status = QStringLiteral("HTTP %1").arg(reply.status);
        throw UpdateFailure{NetworkError + status, url + QStringLiteral("：") + status};
    }
    return reply.body;
}

// The key and the library are tested first so that each gets its own message.
// UpgraderSignatureValid would answer a plain false for both, which would read as a bad signature.
void checkSignature(const QString& version, const QByteArray& program, const QByteArray& signature) {
    const QByteArray key = UpdatePublicKey();
    if (key.isEmpty())
        throw UpdateFailure{QStringLiteral("未设置升级公钥，无法验证升级文件！"),
                            QStringLiteral("config.ini 的 Update/PublicKey 未设置或无效"),
                            SignatureFailureCode};
    if (!Sodium().loaded)
        throw UpdateFailure{Sodium().error, Sodium().error, SignatureFailureCode};
    if (!UpgraderSignatureValid(version, program, signature, key))
        throw UpdateFailure{BadSignature, QStringLiteral("升级文件签名无效：") + UpdateDownloadUrl,
                            SignatureFailureCode};
}

void writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions extra = {}) {
    if (const QString failure = os::writeWholeFile(path, bytes); !failure.isEmpty())
        throw UpdateFailure{QStringLiteral("升级文件保存失败！"), path + QStringLiteral("：") + failure};
    // The extra permissions are added to those the file already has, none of which are taken away.
    QFile::setPermissions(path, QFile::permissions(path) | extra);
}

// A missing or unreadable file gives the same empty array as an empty one; an empty signature
// later fails the length check.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Exactly 64 bytes are taken as the raw signature, anything else as Base64. Trimming removes the
// line end, which the strict decoding would reject. The decoded length is left for the caller to
// check.
QByteArray signatureBytes(const QByteArray& signature) {
    if (signature.size() == crypto_sign_BYTES)
        return signature;
    const auto decoded =
        QByteArray::fromBase64Encoding(signature.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? decoded.decoded : QByteArray();
}

// The build number the remote version names, in decimal digits; "" when it names none.
QString versionDigits(const QString& version) {
    // Going through int gives one spelling per number: " 28" and "028" both become "28", while
    // "1.2" gives "".
    bool ok = false;
    const int number = version.trimmed().toInt(&ok);
    return ok ? QString::number(number) : QString();
}

} // namespace

QByteArray SignedUpgraderMessage(const QString& version, const QByteArray& program) {
    // The NUL byte marks where the number ends. Without it, version "2" with a program starting
    // with "8" would give the same message as version "28" with the rest of that program.
    return versionDigits(version).toLatin1() + '\0' + program;
}

int CheckForUpdate() {
    const QString reply = HttpGet(UpdateInfoUrl, UpdateRequestLimits().checkMs);
    // Replies without the word, such as an empty one after a failed request, end here without a
    // log row; the ones that go on to be parsed are logged when unreadable.
    if (!reply.contains(QLatin1String("version")))
        return 0;
    try {
        return stateOfReply(reply);
    } catch (const std::exception& e) {
        WriteErrorLog(0, -1, 0, QStringLiteral("U_10000"), QString::fromUtf8(e.what()));
        return 0;
    }
}

bool UpgraderSignatureValid(const QString& version, const QByteArray& program, const QByteArray& signature,
                            const QByteArray& publicKey) {
    const QByteArray sig = signatureBytes(signature);
    // sign_verify_detached gets bare pointers for the signature and the key, without lengths, so a
    // shorter array would be read past its end. The library must also be loaded before its
    // function is called.
    if (sig.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES ||
        !Sodium().loaded || versionDigits(version).isEmpty())
        return false;
    const QByteArray message = SignedUpgraderMessage(version, program);
    // libsodium returns 0 for a valid signature and -1 for any other.
    return Sodium().sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()),
                                         reinterpret_cast<const unsigned char*>(message.constData()),
                                         quint64(message.size()),
                                         reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

QString UpgraderSignaturePath() {
    return UpgraderPath + QStringLiteral(".sig");
}

QString DownloadUpgrader(const DownloadProgress& progress) {
    // Removing the old pair first means that a failed or cancelled download leaves no earlier
    // upgrader for RunUpgrader to find.
    QFile::remove(UpgraderPath);
    QFile::remove(UpgraderSignaturePath());
    const UpdateLimits limits = UpdateRequestLimits();
    try {
        // Shifting by 20 turns megabytes into bytes: 50 gives 52428800. The value is widened first
        // because 2048 MB would no longer fit a 32-bit int.
        const QByteArray program = bodyOf(
            fetch(UpdateDownloadUrl, progress, limits.downloadMs, qint64(limits.downloadMegabytes) << 20),
            UpdateDownloadUrl, limits.downloadMs,
            QStringLiteral("升级文件超过 %1 MB，已放弃升级！").arg(limits.downloadMegabytes));
        if (program.isEmpty() || UpgraderPath.isEmpty())
            return QStringLiteral("暂无更新文件！");
        const QString signatureUrl = UpdateDownloadUrl + QStringLiteral(".sig");
        // Fetched without a progress callback and under the shorter time limit of the version
        // check. A body over SignatureMaxBytes is reported as a bad signature.
        const QByteArray signature = bodyOf(fetch(signatureUrl, {}, limits.checkMs, SignatureMaxBytes),
                                            signatureUrl, limits.checkMs, BadSignature);
        checkSignature(RemoteVersion, program, signature);
        // A stop returns "" just as success does, with nothing written, so a caller tells the two
        // apart by UpdateCancelled.
        if (UpdateCancelled)
            return {};
        // The signature goes first, so the upgrader is not written unless its signature was. If
        // writing the upgrader then fails, the handler below removes the signature again.
        writeFile(UpgraderSignaturePath(), signature);
        writeFile(UpgraderPath, program, QFile::ExeOwner | QFile::ExeUser);
        return {};
    } catch (const UpdateFailure& failure) {
        // When the progress callback stops a transfer it surfaces as a failure too; with
        // UpdateCancelled set that is no error worth a log row, though its message is still
        // returned.
        if (!UpdateCancelled)
            WriteErrorLog(0, -1, -1, failure.code, failure.logText);
        QFile::remove(UpgraderSignaturePath());
        return failure.message;
    }
}

bool RunUpgrader() {
    if (UpgraderPath.isEmpty() || !QFile::exists(UpgraderPath) || UpdateCancelled)
        return false;
    const QByteArray key = UpdatePublicKey();
    // The bytes come from the disk again, so a file changed since the download is refused.
    // RemoteVersion must still hold the version the upgrader was signed for.
    if (key.isEmpty() || !UpgraderSignatureValid(RemoteVersion, readFile(UpgraderPath),
                                                 readFile(UpgraderSignaturePath()), key)) {
        WriteErrorLog(0, -1, -1, SignatureFailureCode,
                      QStringLiteral("升级程序签名无效，未启动：") + UpgraderPath);
        return false;
    }
    // A detached process keeps running after this program has ended.
    return QProcess::startDetached(UpgraderPath, {});
}
