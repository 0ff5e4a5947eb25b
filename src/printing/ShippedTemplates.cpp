#include "printing/ShippedTemplates.h"

#include "core/AppGlobals.h"
#include "core/DataAccess.h"
#include "core/ErrorLog.h"
#include "platform/db/MemTable.h"
#include "platform/os/WholeFile.h"
#include "printing/PrintStyleKind.h"
#include "printing/PrintStyles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The SHA-256 of every sample an earlier release shipped, by the sample's file.
struct EarlierSamples {
    const char* sampleFile;
    std::initializer_list<const char*> sha256;
};

const EarlierSamples Earlier[] = {
    {"Sample_Sale.fr3",
     {"5b6738dbc18806bdb4fb7f73b3d2a118a785a413d6fcf953a249844e890b4876",
      "9805600dcd1023cc74b99d8997168f0cb04372c9ca0c1e891378ffbd9539166f"}},
    {"Sample_Account.fr3",
     {"8554ccc84b63603921d3e3851cd8d403610e10386948bc38c5b667f7ad8560b0",
      "d5842a50d2ff95de35df81a953a7c2f00b186b4c78330d983a66f9734bb73bf7",
      "9ec770ec5af00030d2420d31acfb0f690fc24ee3620f39e870af277cd2a3da9d"}},
    {"Sample_Barcode.fr3", {"3ecb82324cd54763585fcc03279a6b6b9eef619e6f4fbd4d891d42b8502200f3"}},
};

bool shippedEarlier(const PrintStyleKind& kind, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return false;
    const QByteArray sha = hash.result().toHex();
    for (const EarlierSamples& e : Earlier)
        if (qstrcmp(e.sampleFile, kind.sampleFile) == 0)
            for (const char* known : e.sha256)
                if (sha == known)
                    return true;
    return false;
}

// This release's sample of the kind, built into the program.
QByteArray currentSample(const PrintStyleKind& kind) {
    QFile file(QStringLiteral(":/print/") + QLatin1String(kind.sampleFile));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void upgrade(const PrintStyleKind& kind, const QString& path) {
    if (path.isEmpty() || !shippedEarlier(kind, path))
        return;
    const QByteArray sample = currentSample(kind);
    const QString error =
        sample.isEmpty() ? QStringLiteral("程序缺少样板") : os::writeWholeFile(path, sample);
    if (!error.isEmpty())
        WriteErrorLog(0, -1, 0, QStringLiteral("A_10000"),
                      error + QStringLiteral("(更新打印样板 ") + QDir::toNativeSeparators(path) +
                          QStringLiteral(")"));
}

} // namespace

void UpgradeShippedTemplates() {
    for (const PrintStyleKind& kind : PrintStyleKinds)
        upgrade(kind, AppPath(PrintSampleFolderName + QLatin1Char('/') + QLatin1String(kind.sampleFile)));
    db::MemTable styles;
    if (!LoadQuery(styles, QueryMode::AllRows, "pr_printcfg", "PrintFile,flag", "printcfgid asc", 0, {}).ok)
        return;
    for (int r = 0; r < styles.rowCount(); ++r) {
        const PrintStyleKind* kind = FindPrintStyleKind(int(styles.value(r, 1).toLongLong()));
        QString refused;
        const QString path = PrintTemplatePath(styles.value(r, 0).toString(), &refused);
        if (kind && QFileInfo(path).isFile() && !QFileInfo(path).isSymLink())
            upgrade(*kind, path);
    }
}
