// Restores the backup named by its first argument into the server given (host, port, database,
// user, schema; the password in TALVIX_CHILD_PASSWORD) and kills itself with SIGKILL just before
// the table given as last argument is copied, inside the restore's transaction, so that the
// test that starts it can check what the server made of it. Ends with 0 when the restore
// finished before that table, 1 when it failed.
#include "ChildServer.h"
#include "backup/ServerBackup.h"
#include "storage/ServerConnection.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 8)
        return 2;
    const ServerSettings settings = childServer(args, 2);
    ServerConnection connection;
    const ServerError opened = connection.open(settings);
    if (opened.isError()) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.text()));
        return 1;
    }
    const int killAt = args.at(7).toInt();
    QString error;
    const bool restored =
        ServerBackup::restore(args.at(1), connection, &error, [killAt](int table) {
            if (table == killAt)
                std::raise(SIGKILL);
        });
    if (!restored)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return restored ? 0 : 1;
}
