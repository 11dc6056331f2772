// Another copy of the program on the same server: reads the company data and the check layouts
// of the server given (host, port, database, user, schema; the password in
// TALVIX_CHILD_PASSWORD) and writes on stdout the company's name, then the layout of the bank
// code given as compact JSON. Exit status 0 when both could be read.
#include "ChildServer.h"
#include "checkprint/CheckLayoutFile.h"
#include "storage/Company.h"
#include "storage/Store.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 7)
        return 2;
    const ServerSettings settings = childServer(arguments, 1);
    const Store store(settings);
    QString error;
    const Company company = Company::load(store, &error);
    CheckLayoutFile layouts(store);
    if (!error.isEmpty() || !layouts.load(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s\n%s\n", company.nome.toUtf8().constData(),
                QJsonDocument(layouts.layoutFor(arguments.at(6).toInt()).toJson())
                    .toJson(QJsonDocument::Compact)
                    .constData());
    return 0;
}
