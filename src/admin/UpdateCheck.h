#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// The online update: the version check, the download of the upgrader with its signature, and the start of
// the upgrader at exit. The upgrader is written, and started, only with a valid Ed25519 signature by the
// key of UpdatePublicKey() over the remote version and the upgrader's bytes (SignedUpgraderMessage), so that
// an upgrader signed for another version is refused. Every request keeps to UpdateRequestLimits() and to
// the host of its address.

// Asks the update site for its version information (UpdateInfoUrl): 0 no usable reply, 1 this build is
// the newest, 2 a newer build exists. A reply with "version" fills RemoteVersion, RemoteTitle and
// RemoteContent in this order; one that cannot be read is logged "U_10000" and gives 0.
int CheckForUpdate();

// Told of the download as it goes (content length, bytes read); false stops it.
using DownloadProgress = std::function<bool(qint64 total, qint64 received)>;

// Deletes an old upgrader, downloads UpdateDownloadUrl and its signature (the same address + ".sig"),
// checks the signature for RemoteVersion and, unless UpdateCancelled is set by then, writes the upgrader and
// its signature to UpgraderPath and UpgraderPath + ".sig": "" on success, else the message to show
// ("暂无更新文件！" for an empty reply; an upgrader over the size limit, a download over the time limit or a
// redirect off the update site's host each say so); every failure but an empty reply and a stop is logged
// "U_10001" and nothing is written.
QString DownloadUpgrader(const DownloadProgress& progress);

// What the publisher signs: the build number of the version information in decimal digits ("28"), one NUL
// byte, then the upgrader's bytes.
QByteArray SignedUpgraderMessage(const QString& version, const QByteArray& program);

// True when the signature (64 bytes, or their Base64 text) is the key's Ed25519 signature of
// SignedUpgraderMessage(version, program); false for a version that is no whole number.
bool UpgraderSignatureValid(const QString& version, const QByteArray& program, const QByteArray& signature,
                            const QByteArray& publicKey);

// At exit: starts the downloaded upgrader when it exists, UpdateCancelled is clear and its signature is
// still valid for RemoteVersion; a file that fails the check is logged "U_10001" and not started. Returns
// whether it started.
bool RunUpgrader();

// The signature file beside the upgrader.
QString UpgraderSignaturePath();
