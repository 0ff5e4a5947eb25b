// Lays out a program folder: kvx_makeapp <source-dir> <program-folder>
#include "appfolder/AppFolder.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: kvx_makeapp <source-dir> <program-folder>\n");
        return 2;
    }
    QStringList report;
    const QString error = appfolder::layoutAppFolder(args.at(1), args.at(2), &report);
    for (const QString& line : report)
        std::printf("%s\n", qPrintable(line));
    if (!error.isEmpty()) {
        std::fprintf(stderr, "kvx_makeapp: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
