// One copy of the program's first start, for tests that start several at once: waits until the
// moment given as milliseconds since the epoch, prepares the data directory, then saves one bank
// of the given name. Exit status 0 when the bank was saved; otherwise the reason on stderr.
#include "storage/DatabaseDirectory.h"
#include "storage/TableCursor.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    DatabaseDirectory::setDataHome(qEnvironmentVariable("XDG_DATA_HOME"));
    const qint64 start = QByteArray(argv[1]).toLongLong();
    while (QDateTime::currentMSecsSinceEpoch() < start)
        QThread::usleep(200);
    QString error;
    if (!DatabaseDirectory::prepare(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    TableCursor table("TblBanco.DB");
    if (!table.open() || !table.insert() ||
        !table.setValue("Nome", QString::fromLocal8Bit(argv[2])) || !table.post()) {
        std::fprintf(stderr, "%s\n", qPrintable(table.lastError()));
        return 1;
    }
    return 0;
}
