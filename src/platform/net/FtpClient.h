#pragma once

#include "platform/net/CurlTransfer.h"

#include <QString>
#include <QStringList>

class QIODevice;

namespace net {

// Uploads the data under the file name into the remote folder on the calling thread, replacing a
// remote file of that name: passive mode, binary transfer, TLS on the control and data channels
// (certificates verified), names in UTF-8. The data goes under partialUploadName() first and is renamed
// once the server has all of it; a failed upload removes what arrived, so that nothing partial is ever
// under the file name. A login requires TLS: a server without it fails the upload with noTlsText() before
// the user name goes, and nothing is sent; an anonymous upload takes TLS whenever the server offers it. A
// folder that begins with "/" is taken from the server's root, any other from the login folder; a missing
// folder is not created and fails the upload. Never throws.
TransferResult uploadFile(const ServerAccount& account, const QString& folder, const QString& fileName,
                          QIODevice& data);

// The name an upload has until it is complete.
QString partialUploadName(const QString& fileName);

// The names of the files in the remote folder, exactly as the server lists them (each line without its
// line end, the part after the last "/"), on the calling thread. At most maxBytes of the listing are read:
// a longer one is cut there, the names before the cut are given and cut, when given, says so.
TransferResult listFolder(const ServerAccount& account, const QString& folder, QStringList& names,
                          qint64 maxBytes, bool* cut = nullptr);

// Deletes the named files of the remote folder, on the calling thread; fails at the first one the server
// does not delete.
TransferResult deleteFiles(const ServerAccount& account, const QString& folder, const QStringList& names);

} // namespace net
