#pragma once

#include <functional>

class QString;
class QUrl;

// Opens a file, a folder or a web address with the desktop's program for it. Where no program opens it,
// it says so ("没有找到可以打开" + what + "的程序！") and names the place, so that it can be reached by hand.
void OpenOrTell(const QUrl& url, const QString& what);

// The routine that asks the desktop to open an address, true when a program took it; the desktop's own
// unless replaced. Returns the one it replaces.
using ExternalOpener = std::function<bool(const QUrl&)>;
ExternalOpener SetExternalOpener(ExternalOpener opener);
