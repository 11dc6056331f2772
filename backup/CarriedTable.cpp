/*
 * Builds the list of tables a backup holds and works out how SQLite sees each one. all() walks the
 * table definitions and adds the tables kept beside each; layout() runs every create statement in
 * memory and keeps what SQLite reports, and columnList() turns those names into the column part of
 * a query. Both results are function-local statics, filled on first use and constant from then on.
 */
#include "backup/CarriedTable.h"

#include "backup/BackupSql.h"
#include "storage/PortfolioTables.h"
#include "storage/SqlConnection.h"
#include "storage/TableDefinition.h"

#include <QHash>
#include <QObject>

using namespace BackupSql;

QString CarriedTable::label() const
{
    return own ? file->fileName() : QObject::tr("%1 de %2").arg(name, file->fileName());
}

const QList<CarriedTable> &CarriedTable::all()
{
    static const QList<CarriedTable> carried = [] {
        QList<CarriedTable> list;
        const QList<TableDefinition> &tables = TableDefinition::all();
        for (int i = 0; i < tables.size(); ++i) {
            list.append(
                {&tables.at(i), i, tables.at(i).sqlName(), tables.at(i).createStatement(), true});
            for (const PortfolioTables::Table &beside : PortfolioTables::beside(tables.at(i)))
                list.append({&tables.at(i), i, beside.name, beside.create, false});
        }
        return list;
    }();
    return carried;
}

const CarriedTable::Layout &CarriedTable::layout() const
{
    // Made once, for every thread that writes or reads a backup.
    static const QHash<QString, Layout> layouts = [] {
        QHash<QString, Layout> made;
        for (const CarriedTable &carried : all()) {
            Layout layout;
            // A fresh connection for each table, so its statement runs in an empty database and
            // cannot clash with a table made before it.
            SqlConnection memory;
            QString error;
            if (memory.open(QStringLiteral(":memory:"), SqlConnection::Mode::Create) &&
                run(memory.database(), carried.create, {}, &error)) {
                layout.described = columnsOf(memory.database(), carried.name, &layout.names);
                QSqlQuery statement(memory.database());
                if (run(statement, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"),
                        {carried.name}, &error) &&
                    statement.next())
                    layout.sql = statement.value(0).toString();
            }
            // Inserted even when the statement failed, with empty lists, so that layout() finds an
            // entry for each name in all().
            made.insert(carried.name, layout);
        }
        return made;
    }();
    // The result of find() is not tested, so name has to be one that all() gave.
    return layouts.find(name).value();
}

// Every column of a table, in the order of its definition.
QString CarriedTable::columnList() const
{
    QStringList columns;
    for (const QString &column : layout().names)
        columns << quoted(column);
    return columns.join(QStringLiteral(", "));
}
