#include "storage/TableEngine.h"

#include "storage/Store.h"

#include <QSqlQuery>

std::unique_ptr<TableEngine> TableEngine::make()
{
    return Store::current().engine();
}

QSqlError TableEngine::exec(const QString &statement)
{
    QSqlQuery query(database());
    if (query.exec(statement))
        return QSqlError();
    return query.lastError();
}
