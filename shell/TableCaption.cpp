/*
 * Gives a table's display name by its SQL name; whatever matches neither test is called received
 * checks.
 */
#include "shell/TableCaption.h"

#include "storage/TableDefinition.h"

QString TableCaption::of(const TableDefinition &table)
{
    if (table.sqlName() == QLatin1String("TblBanco"))
        return QStringLiteral("Bancos");
    if (table.sqlName() == QLatin1String("TblChEmitido"))
        return QStringLiteral("Cheques Emitidos");
    return QStringLiteral("Cheques Recebidos");
}
