#include "platform/net/TransferFailure.h"

#include "platform/net/CurlTransfer.h"

#include <curl/curl.h>

namespace net {

namespace {

// A refusal by the server: the protocol ("" either), the command ("" any) and the range of reply codes.
struct RefusalRule {
    const char* protocol;
    const char* command;
    int firstCode;
    int lastCode;
    const char* text;
};

constexpr const char* SmtpLogin = "登录被拒绝：发件邮箱或密码（授权码）错误，或邮箱没有开启SMTP服务";
constexpr const char* FtpLogin = "登录被拒绝：用户名或密码错误";
constexpr const char* NoSpace = "服务器空间不足，文件没有上传";
constexpr const char* CutOff = "上传中断，文件没有完整上传到服务器";

constexpr RefusalRule Refusals[] = {
    {"smtp", "AUTH", 500, 599, SmtpLogin},
    {"smtp", "AUTH", 400, 499, "服务器暂时不能登录，请稍后再试"},
    {"smtp", "MAIL", 530, 530, "服务器要求先登录：请填写发件邮箱的密码（授权码）"},
    {"smtp", "MAIL", 552, 552, "邮件太大，服务器拒收：附件超过了邮箱允许的大小"},
    {"smtp", "MAIL", 500, 599, "服务器拒绝了发件邮箱：发件邮箱须是登录的邮箱"},
    {"smtp", "RCPT", 500, 599, "服务器拒绝了收件邮箱：请检查收件邮箱地址"},
    {"smtp", "DATA", 552, 552, "邮件太大，服务器拒收：附件超过了邮箱允许的大小"},
    {"smtp", "DATA", 500, 599, "服务器拒收了这封邮件"},
    {"smtp", "", 400, 499, "服务器暂时不能接收邮件，请稍后再试"},
    {"ftp", "USER", 500, 599, FtpLogin},
    {"ftp", "PASS", 500, 599, FtpLogin},
    {"ftp", "CWD", 500, 599, "服务器上没有这个存放目录，或没有进入它的权限"},
    {"ftp", "STOR", 452, 452, NoSpace},
    {"ftp", "STOR", 552, 552, NoSpace},
    {"ftp", "STOR", 426, 426, CutOff},
    {"ftp", "STOR", 451, 451, CutOff},
    {"ftp", "STOR", 500, 599, "服务器拒绝存放文件：没有写入权限，或不接受这个文件名"},
    {"ftp", "RNFR", 400, 599, "上传的文件没能改为备份文件的名称"},
    {"ftp", "RNTO", 400, 599, "上传的文件没能改为备份文件的名称"},
    {"ftp", "DELE", 400, 599, "服务器拒绝删除文件"},
    {"ftp", "NLST", 400, 599, "服务器拒绝列出存放目录中的文件"},
    {"ftp", "PASV", 400, 599, "无法与服务器建立数据连接：服务器不接受被动模式"},
    {"ftp", "EPSV", 400, 599, "无法与服务器建立数据连接：服务器不接受被动模式"},
    {"", "", 421, 421, "服务器正忙或已关闭连接，请稍后再试"},
};

// A failure by the library's result code: the protocol ("" either).
struct CodeRule {
    CURLcode code;
    const char* protocol;
    const char* text;
};

constexpr const char* Unreachable = "无法连接服务器：请检查服务器名称、端口号、网络连接和防火墙";
constexpr const char* NoDataConnection = "无法与服务器建立数据连接：请检查服务器和防火墙的被动模式设置";
constexpr const char* Broken = "与服务器的连接中断";

constexpr CodeRule Codes[] = {
    {CURLE_LOGIN_DENIED, "smtp", SmtpLogin},
    {CURLE_LOGIN_DENIED, "ftp", FtpLogin},
    {CURLE_COULDNT_RESOLVE_HOST, "", "找不到服务器：请检查服务器名称和网络连接"},
    {CURLE_COULDNT_RESOLVE_PROXY, "", "找不到代理服务器：请检查网络设置"},
    {CURLE_COULDNT_CONNECT, "", Unreachable},
    {CURLE_OPERATION_TIMEDOUT, "", "服务器在规定时间内没有应答：请检查服务器名称、端口号和网络连接"},
    {CURLE_GOT_NOTHING, "", "服务器没有应答就断开了连接：请检查端口号"},
    {CURLE_WEIRD_SERVER_REPLY, "", "服务器的应答无法识别：请检查端口号"},
    {CURLE_SEND_ERROR, "", Broken},
    {CURLE_RECV_ERROR, "", Broken},
    {CURLE_SSL_CONNECT_ERROR, "", "无法与服务器建立加密连接(TLS)：请检查端口号和服务器的加密设置"},
    {CURLE_REMOTE_ACCESS_DENIED, "smtp", "服务器拒绝了连接"},
    {CURLE_REMOTE_ACCESS_DENIED, "ftp", "服务器上没有这个存放目录，或没有进入它的权限"},
    {CURLE_UPLOAD_FAILED, "", "服务器拒绝存放文件：没有写入权限或空间不足"},
    {CURLE_PARTIAL_FILE, "", CutOff},
    {CURLE_QUOTE_ERROR, "", "服务器拒绝了命令"},
    {CURLE_FTP_ACCEPT_FAILED, "", NoDataConnection},
    {CURLE_FTP_ACCEPT_TIMEOUT, "", NoDataConnection},
    {CURLE_FTP_WEIRD_PASV_REPLY, "", NoDataConnection},
    {CURLE_FTP_WEIRD_227_FORMAT, "", NoDataConnection},
    {CURLE_FTP_CANT_GET_HOST, "", NoDataConnection},
    {CURLE_FTP_PORT_FAILED, "", NoDataConnection},
    {CURLE_FTP_COULDNT_SET_TYPE, "", "服务器不接受二进制传输"},
    {CURLE_REMOTE_FILE_NOT_FOUND, "", "服务器上没有这个文件或目录"},
    {CURLE_READ_ERROR, "", "读取要发送的文件失败"},
    {CURLE_SEND_FAIL_REWIND, "", "读取要发送的文件失败"},
    {CURLE_FILESIZE_EXCEEDED, "", "文件太大，服务器拒收"},
    {CURLE_OUT_OF_MEMORY, "", "内存不足"},
    {CURLE_UNSUPPORTED_PROTOCOL, "", "网络库不支持这种连接"},
    {CURLE_URL_MALFORMAT, "", "服务器地址无效"},
};

bool matches(const char* rule, const QString& value) {
    return !*rule || value.compare(QLatin1String(rule), Qt::CaseInsensitive) == 0;
}

} // namespace

QString transferFailureText(int curlCode, const QString& protocol, const QString& command, int replyCode) {
    if (curlCode == CURLE_PEER_FAILED_VERIFICATION || curlCode == CURLE_SSL_ISSUER_ERROR)
        return untrustedCertificateText();
    if (curlCode == CURLE_SSL_CACERT_BADFILE)
        return unreadableCertificatesText();
    if (replyCode >= 400)
        for (const RefusalRule& r : Refusals)
            if (matches(r.protocol, protocol) && matches(r.command, command) && replyCode >= r.firstCode &&
                replyCode <= r.lastCode)
                return QString::fromUtf8(r.text);
    for (const CodeRule& r : Codes)
        if (r.code == curlCode && matches(r.protocol, protocol))
            return QString::fromUtf8(r.text);
    return QStringLiteral("与服务器通讯失败");
}

} // namespace net
