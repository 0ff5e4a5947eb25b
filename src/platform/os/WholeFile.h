#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>

class QFileDevice;

namespace os {

// Files written whole. The content goes into a temporary file beside the target; every write, the flush and
// the sync to disk are checked, and only then does the temporary file take the target's name. When anything
// fails the target is left byte for byte as it was and the call returns why ("" when the file was replaced).

// `write` writes the content into the device (it may seek and read back what it wrote) and returns "" or why
// it could not; a failed write of the device is the reason given before the one `write` returns.
QString writeWholeFile(const QString& path, const std::function<QString(QFileDevice&)>& write);
QString writeWholeFile(const QString& path, QByteArrayView content);

// For a library that opens the file by its name: `write` writes the whole file under the temporary name it is
// given and returns "" or why it failed.
QString writeWholeFileByName(const QString& path,
                             const std::function<QString(const QString& temporaryPath)>& write);

// Why a write failed, in the operator's words for the failures they can act on (a full disk, a read-only
// disk, no right to write), else the system's text: from the errno of the failed call. Never empty.
QString writeFailureReason(int error, const QString& systemText);

// The mark in the name of every temporary file these writes leave beside a target when they are killed, one
// no shop gives a file of its own.
constexpr char PartialWriteMarker[] = "kvx-partial-";

// The name of the temporary file beside the target: ".", the target's name, ".", the mark and six letters or
// digits that the system picks (the X's).
QString partialWriteName(const QString& target);

// Whether a file's name is that of the temporary file these writes leave beside a target whose name ends in
// targetEnd when they are killed. Only names with the mark are.
bool isPartialWrite(const QString& fileName, const QString& targetEnd);

} // namespace os
