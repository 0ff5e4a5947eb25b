#pragma once

#include <QString>

namespace net {

// What a failed mail or FTP transfer tells the operator, in Chinese: by the command the server refused and
// its reply code where the server refused one (a reply of 400 or more), else by the library's result code.
// protocol is "smtp" or "ftp"; command the last command word sent ("" none); replyCode the code of the
// server's last reply (0 none).
QString transferFailureText(int curlCode, const QString& protocol, const QString& command, int replyCode);

} // namespace net
