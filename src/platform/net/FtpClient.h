#pragma once

#include "platform/net/CurlTransfer.h"

#include <QString>

class QIODevice;

namespace net {

// Uploads the data under the file name into the remote folder on the calling thread, replacing a
// remote file of that name: passive mode, binary transfer, TLS on the control and data channels
// (certificates verified), names in UTF-8. A login requires TLS: a server without it fails the upload with
// noTlsText() before the user name goes, and nothing is sent; an anonymous upload takes TLS whenever the
// server offers it. A folder that begins with "/" is taken
// from the server's root, any other from the login folder; a missing folder is not created and fails the
// upload. Never throws.
TransferResult uploadFile(const ServerAccount& account, const QString& folder, const QString& fileName,
                          QIODevice& data);

} // namespace net
