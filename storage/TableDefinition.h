#pragma once

#include "core/FieldDef.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// The layout of one of the system's three tables. Table and field names are matched without
// regard to letter case.
class TableDefinition
{
public:
    // A field kept from another one: whenever the source field of a record changes, the target
    // field takes the value made from it, before the record is written. valueFor gives nothing
    // when the source's value has no such value; the target is then emptied and the user is told
    // message.
    struct Follower
    {
        int source = -1;
        int target = -1;
        std::function<std::optional<QVariant>(const QVariant &)> valueFor;
        QString message;
    };

    TableDefinition(const QString &fileName, const QList<FieldDef> &fields);

    // The table named by a file name such as "TblChEmitido.db"; nullptr for an unknown name.
    static const TableDefinition *find(const QString &tableName);
    static const QList<TableDefinition> &all();

    const QString &fileName() const { return m_fileName; }
    // Name of the SQL table inside the table's file: the file name without its extension.
    QString sqlName() const;
    const QList<FieldDef> &fields() const { return m_fields; }
    const QList<Follower> &followers() const { return m_followers; }
    void addFollower(const Follower &follower);
    int indexOf(const QString &fieldName) const;
    QString createStatement() const;
    // The field names quoted for SQL, in their order, separated by commas.
    QString columnList() const;
    // The index that keeps the table's order, made with every new table.
    QString indexName() const;
    QString indexStatement() const;
    // Why the database open on db is not this table of ours, in words for the user; the empty
    // text when it is. Only reads.
    QString layoutError(const QSqlDatabase &db) const;

private:
    QString m_fileName;
    QList<FieldDef> m_fields;
    QList<Follower> m_followers;
};
