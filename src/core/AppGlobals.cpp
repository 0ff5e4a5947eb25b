/*
 * Turns the version constants into display texts and file names, and builds paths under AppRoot,
 * which must be set before AppPath is called.
 */
#include "core/AppGlobals.h"

QString VersionText(double number) {
    // Keeps one decimal even for whole numbers, so 9.0 gives "9.0"; the file names below contain
    // this text.
    return QString::number(number, 'f', 1);
}

QString VersionText() {
    return VersionText(VersionNumber);
}

QString VersionLabel() {
    return QStringLiteral("V%1(Build%2)[A%3-S%4]")
        .arg(VersionText())
        .arg(BuildNumber)
        .arg(SchemaVersion)
        .arg(VersionTagS);
}

QString DataFileName() {
    return QStringLiteral("TP_datacfg") + VersionText() + QStringLiteral(".mdb");
}
QString GridCfgFileName() {
    return QStringLiteral("TP_gridcfg") + VersionText() + QStringLiteral(".mdb");
}
QString UpdateCfgFileName() {
    return QStringLiteral("TP_updatecfg") + VersionText() + QStringLiteral(".mdb");
}

QString AppPath(const QString& relative) {
    return AppRoot + QLatin1Char('/') + relative;
}
