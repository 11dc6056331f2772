#include "storage/TableEngine.h"

#include "storage/ServerEngine.h"
#include "storage/SqliteEngine.h"

#include <QSqlQuery>

namespace {

std::optional<ServerSettings> &chosenServer()
{
    static std::optional<ServerSettings> settings;
    return settings;
}

} // namespace

void TableEngine::useServer(const std::optional<ServerSettings> &settings)
{
    chosenServer() = settings;
}

std::optional<ServerSettings> TableEngine::server()
{
    return chosenServer();
}

std::unique_ptr<TableEngine> TableEngine::make()
{
    if (chosenServer())
        return std::make_unique<ServerEngine>(*chosenServer());
    return std::make_unique<SqliteEngine>();
}

QSqlError TableEngine::exec(const QString &statement)
{
    QSqlQuery query(database());
    if (query.exec(statement))
        return QSqlError();
    return query.lastError();
}
