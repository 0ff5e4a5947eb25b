// The INI reader on any bytes: the keys it finds read back, and a write changes only its own value.
#include "../FuzzInput.h"
#include "platform/os/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = writeFuzzFile("config.ini", data, size);
    os::IniFile ini(path);
    const QString sections[] = {QStringLiteral("Email_Cfg"), QStringLiteral("DataBase"), QStringLiteral("a")};
    for (const QString& section : sections) {
        ini.readString(section, QStringLiteral("E_password"));
        ini.readInteger(section, QStringLiteral("Port"), 25);
        ini.hasKey(section, QStringLiteral("a"));
    }
    const QString before = ini.readString(QStringLiteral("DataBase"), QStringLiteral("Port"));
    if (!ini.writeString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c=d, e")))
        return 0;
    os::IniFile reread(path);
    if (reread.readString(QStringLiteral("a"), QStringLiteral("b")) != QStringLiteral("c=d, e"))
        abort();
    if (reread.readString(QStringLiteral("DataBase"), QStringLiteral("Port")) != before)
        abort();
    return 0;
}
