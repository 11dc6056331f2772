// Imports the Paradox tables of a folder into the data directory of a test, stopping after each
// step until told to go on, so that a test can kill it at that step:
//   paradox_importchild READER DATA_HOME FOLDER
// writes "lidas" once the tables are read and "preparadas" once the new tables are ready beside
// the current ones, each time waiting for a line on its standard input, and "importadas" at the
// end.
#include "paradox/ParadoxFolder.h"
#include "paradox/ParadoxImport.h"
#include "paradox/ParadoxReader.h"
#include "storage/DatabaseDirectory.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void step(const char *done)
{
    std::puts(done);
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        std::exit(3);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4)
        return 2;
    ParadoxReader::setProgram(arguments.at(1));
    DatabaseDirectory::setDataHome(arguments.at(2));
    const QList<ParadoxTable> tables = ParadoxFolder::read(arguments.at(3));
    step("lidas");
    ParadoxImport import;
    QString error;
    if (!import.prepare(DatabaseDirectory::path(), tables, ParadoxImport::Mode::Replace, &error))
        return 1;
    step("preparadas");
    if (!import.commit(&error))
        return 1;
    std::puts("importadas");
    return 0;
}
