// talvix-paradox FILE: reads one Paradox table of the earlier program with pxlib and writes its
// records to standard output in the form RowFormat.h describes. It runs as a process of its own,
// started by the program with a time limit, so that a fault of the parser on a damaged or hostile
// file ends this process only. Both the table and its .MB file are opened for reading only.

#include "paradox/PxFailure.h"
#include "paradox/PxTableReader.h"
#include "paradox/RowFormat.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fputs("uso: talvix-paradox TABELA.DB\n", stderr);
        return 2;
    }
    PX_boot();
    int status = 0;
    {
        PxTableReader reader(arguments.at(1), out);
        try {
            reader.run();
        } catch (const PxFailure &failure) {
            reader.write(QJsonDocument(QJsonObject{{RowFormat::Error, failure.reason}}));
            status = 1;
        }
    }
    PX_shutdown();
    out.close();
    return status;
}
