// Another copy of the program on the same server: opens the bank table through the cursor on
// the server given (host, port, database, user, schema; the password in TALVIX_CHILD_PASSWORD)
// and writes one field of the first bank. Exit status 0 when the post was written; otherwise
// what it came to on stderr.
#include "ChildServer.h"
#include "storage/Store.h"
#include "storage/TableCursor.h"
#include "storage/TableEngine.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 8)
        return 2;
    const ServerSettings settings = childServer(arguments, 1);
    Store::setCurrent(Store(settings));
    TableCursor banks(QStringLiteral("TblBanco.DB"));
    if (!banks.open() || !banks.edit() || !banks.setValue(arguments.at(6), arguments.at(7))) {
        std::fprintf(stderr, "%s\n", qPrintable(banks.lastError()));
        return 1;
    }
    const PostOutcome outcome = banks.post();
    if (!outcome) {
        std::fprintf(stderr, "%d %s\n", int(outcome.kind), qPrintable(outcome.error));
        return 1;
    }
    return 0;
}
