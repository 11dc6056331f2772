// Saves the check layouts (the one for every bank moved by 3 mm) with the files it may write
// limited to 100 bytes, as on a disk that fills up while the file is written. Writes what the
// save said on its standard output; exits with 0 only when the save reported success.
#include "checkprint/CheckLayoutFile.h"
#include "storage/DatabaseDirectory.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    DatabaseDirectory::setDataHome(qEnvironmentVariable("XDG_DATA_HOME"));
    CheckLayoutFile file;
    QString error;
    if (!file.load(&error)) {
        std::fputs(qPrintable(error), stdout);
        return 2;
    }
    CheckLayout moved = CheckLayout::standard();
    moved.offset = QPointF(3, 3);
    file.setCommonLayout(moved);
    // A write past the limit fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 3;
    if (file.save(&error)) {
        std::fputs("gravado", stdout);
        return 0;
    }
    std::fputs(error.toUtf8().constData(), stdout);
    return 1;
}
