// Writes one bank through a table cursor, then kills itself at once with SIGKILL, so that the
// test that starts it can check the posted record survived.
#include "storage/DatabaseDirectory.h"
#include "storage/TableCursor.h"

#include <QCoreApplication>

#include <csignal>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    DatabaseDirectory::setDataHome(qEnvironmentVariable("XDG_DATA_HOME"));
    TableCursor table("TblBanco.DB");
    if (!table.open() || !table.insert() || !table.setValue("Nome", "Sobrevivente") ||
        !table.post())
        return 1;
    std::raise(SIGKILL);
    return 2;
}
