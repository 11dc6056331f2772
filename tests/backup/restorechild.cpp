// Restores the backup named by its first argument into the data directory of XDG_DATA_HOME and
// kills itself with SIGKILL just before the replacement's step given as second argument, so that
// the test that starts it can check what a start-up makes of the interrupted restore. Ends with
// 0 when the restore finished before that step, 1 when it failed.
#include "backup/BackupFile.h"
#include "storage/DatabaseDirectory.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    DatabaseDirectory::setDataHome(qEnvironmentVariable("XDG_DATA_HOME"));
    const QStringList args = QCoreApplication::arguments();
    const int killAt = args.value(2).toInt();
    QString error;
    const bool restored =
        BackupFile::restore(args.value(1), DatabaseDirectory::path(), &error, [killAt](int step) {
            if (step == killAt)
                std::raise(SIGKILL);
        });
    if (!restored)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return restored ? 0 : 1;
}
