/*
 * Holds what the engines share: the current store makes the engine, and order reading and plain
 * statements run on the connection database() returns.
 */
#include "storage/TableEngine.h"

#include "storage/IdSnapshot.h"
#include "storage/Store.h"

#include <QSqlQuery>

std::unique_ptr<TableEngine> TableEngine::make()
{
    return Store::current().engine();
}

QSqlError TableEngine::readOrder(const QString &sqlName, RecordIds *ids)
{
    return IdSnapshot::read(database(), sqlName, ids);
}

QSqlError TableEngine::exec(const QString &statement)
{
    QSqlQuery query(database());
    if (query.exec(statement))
        return QSqlError();
    return query.lastError();
}
