#include "admin/UpdateCheck.h"

#include "core/AppGlobals.h"
#include "core/ErrorLog.h"
#include "core/SodiumLibrary.h"
#include "core/UpdateSite.h"
#include "core/WebRequest.h"
#include "platform/net/HttpGet.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>

#include <stdexcept>

namespace {

const QString NetworkError = QStringLiteral("网络错误或更新文件不存在！");

struct UpdateFailure {
    QString message;
    QString logText;
};

// A text member of the version information; a whole number is taken as its digits.
QString member(const QJsonObject& info, const char* name) {
    const QJsonValue v = info.value(QLatin1String(name));
    if (v.isString())
        return v.toString();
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
    RemoteVersion = member(info, "version");
    RemoteTitle = member(info, "title");
    RemoteContent = member(info, "content");
    bool ok = false;
    const int version = RemoteVersion.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error("版本号不是整数：" + RemoteVersion.toStdString());
    return version > UpdateBuildNumber ? 2 : 1;
}

net::HttpReply fetch(const QString& url, const DownloadProgress& progress) {
    net::HttpRequest request;
    request.url = url;
    const QByteArray types = "text/javascript, text/html, application/xml, text/xml";
    request.headers = {"Accept: " + types, "Content-Type: " + types, "Accept-Charset: UTF-8;",
                       "Accept-Encoding: UTF-8;", "Accept-Language: zh-CN"};
    request.connectTimeoutMs = 5000;
    request.responseTimeoutMs = 600000;
    request.progress = progress;
    return net::httpGet(request);
}

// The body of a successful reply; throws UpdateFailure for a transport error or an error status.
QByteArray bodyOf(const net::HttpReply& reply, const QString& url) {
    if (!reply.ok)
        throw UpdateFailure{NetworkError + reply.error, url + QStringLiteral("：") + reply.error};
    if (reply.status < 200 || reply.status > 299) {
        const QString status = QStringLiteral("HTTP %1").arg(reply.status);
        throw UpdateFailure{NetworkError + status, url + QStringLiteral("：") + status};
    }
    return reply.body;
}

void checkSignature(const QByteArray& program, const QByteArray& signature) {
    const QByteArray key = UpdatePublicKey();
    if (key.isEmpty())
        throw UpdateFailure{QStringLiteral("未设置升级公钥，无法验证升级文件！"),
                            QStringLiteral("config.ini 的 Update/PublicKey 未设置或无效")};
    if (!Sodium().loaded)
        throw UpdateFailure{Sodium().error, Sodium().error};
    if (!UpgraderSignatureValid(program, signature, key))
        throw UpdateFailure{QStringLiteral("升级文件签名无效，已放弃升级！"),
                            QStringLiteral("升级文件签名无效：") + UpdateDownloadUrl};
}

void writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions extra = {}) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw UpdateFailure{QStringLiteral("升级文件保存失败！"),
                            path + QStringLiteral("：") + file.errorString()};
    QFile::setPermissions(path, QFile::permissions(path) | extra);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray signatureBytes(const QByteArray& signature) {
    if (signature.size() == crypto_sign_BYTES)
        return signature;
    const auto decoded =
        QByteArray::fromBase64Encoding(signature.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? decoded.decoded : QByteArray();
}

} // namespace

int CheckForUpdate() {
    const QString reply = HttpGet(UpdateInfoUrl);
    if (!reply.contains(QLatin1String("version")))
        return 0;
    try {
        return stateOfReply(reply);
    } catch (const std::exception& e) {
        WriteErrorLog(0, -1, -1, QStringLiteral("U_10000"), QString::fromUtf8(e.what()));
        return 0;
    }
}

bool UpgraderSignatureValid(const QByteArray& program, const QByteArray& signature,
                            const QByteArray& publicKey) {
    const QByteArray sig = signatureBytes(signature);
    if (sig.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES || !Sodium().loaded)
        return false;
    return Sodium().sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()),
                                         reinterpret_cast<const unsigned char*>(program.constData()),
                                         quint64(program.size()),
                                         reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

QString UpgraderSignaturePath() {
    return UpgraderPath + QStringLiteral(".sig");
}

QString DownloadUpgrader(const DownloadProgress& progress) {
    QFile::remove(UpgraderPath);
    QFile::remove(UpgraderSignaturePath());
    try {
        const QByteArray program = bodyOf(fetch(UpdateDownloadUrl, progress), UpdateDownloadUrl);
        if (program.isEmpty() || UpgraderPath.isEmpty())
            return QStringLiteral("暂无更新文件！");
        const QString signatureUrl = UpdateDownloadUrl + QStringLiteral(".sig");
        const QByteArray signature = bodyOf(fetch(signatureUrl, {}), signatureUrl);
        checkSignature(program, signature);
        if (UpdateCancelled)
            return {};
        writeFile(UpgraderSignaturePath(), signature);
        writeFile(UpgraderPath, program, QFile::ExeOwner | QFile::ExeUser);
        return {};
    } catch (const UpdateFailure& failure) {
        if (!UpdateCancelled)
            WriteErrorLog(0, -1, -1, QStringLiteral("U_10001"), failure.logText);
        QFile::remove(UpgraderSignaturePath());
        return failure.message;
    }
}

bool RunUpgrader() {
    if (UpgraderPath.isEmpty() || !QFile::exists(UpgraderPath) || UpdateCancelled)
        return false;
    const QByteArray key = UpdatePublicKey();
    if (key.isEmpty() ||
        !UpgraderSignatureValid(readFile(UpgraderPath), readFile(UpgraderSignaturePath()), key)) {
        WriteErrorLog(0, -1, -1, QStringLiteral("U_10001"),
                      QStringLiteral("升级程序签名无效，未启动：") + UpgraderPath);
        return false;
    }
    return QProcess::startDetached(UpgraderPath, {});
}
