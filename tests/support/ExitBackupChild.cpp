// The exit backup of a program folder in a process of its own, as the program's exit worker makes it: the
// backup settings read again from config.ini, then the backup of kind 0 with its copies and pruning. The
// tests run it under a clock that libfaketime moves. Argument: the program folder; prints the day the
// process takes for today. A test that has the FTP copy sent gives its password in KVX_TEST_FTP_PASSWORD and
// the certificates the server's is checked against in KVX_TEST_CERTIFICATES. With the arguments "restore" and
// a backup file after the folder, it restores that backup's data file instead, as the restore window does,
// and prints the day too; a restore that fails prints its message on the error output and ends with 1.
#include "admin/BackupWriter.h"
#include "admin/RestoreApply.h"
#include "core/AppGlobals.h"
#include "shell/Clt_DM2.h"
#include "shell/SecretStore.h"

#include <QApplication>
#include <QDate>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    AppRoot = QString::fromLocal8Bit(argv[1]);
    CurrentOperatorName = QStringLiteral("管理员");
    DataPoolName = QStringLiteral("{CHILD}_Pool_Clt_DBName_") + VersionText();
    GridCfgPoolName = QStringLiteral("{CHILD}_Pool_Clt_GridCfg_") + VersionText();
    UpdateCfgPoolName = QStringLiteral("{CHILD}_Pool_Clt_UpdateCfg_") + VersionText();
    Clt_DM1 = new TClt_DM1();
    Clt_DM1->LoadBackupSettings();
    if (const QByteArray password = qgetenv("KVX_TEST_FTP_PASSWORD"); !password.isEmpty())
        BackupSecretStore().write(FtpPasswordKey, QString::fromUtf8(password));
    Clt_DM1->TrustedCertificates = QString::fromLocal8Bit(qgetenv("KVX_TEST_CERTIFICATES"));
    int result = 0;
    if (argc >= 4 && qstrcmp(argv[2], "restore") == 0) {
        const VerifiedBackup backup =
            VerifyBackupFile(QString::fromLocal8Bit(argv[3]), AppPath(QStringLiteral("T_Zip")));
        const QString failed = backup.message.isEmpty() ? RestoreFiles(backup.entries) : backup.message;
        if (!failed.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(failed));
            result = 1;
        }
    } else {
        ExitBackup();
    }
    delete Clt_DM1;
    Clt_DM1 = nullptr;
    std::printf("%s\n", qPrintable(QDate::currentDate().toString(Qt::ISODate)));
    return result;
}
