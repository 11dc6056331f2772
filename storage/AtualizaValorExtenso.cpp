/*
 * Recomputes a check's amount in words, changing nothing when edit() refuses.
 */
#include "storage/AtualizaValorExtenso.h"

#include "storage/TableCursor.h"
#include "storage/TableDefinition.h"

void AtualizaValorExtenso(TableCursor *table)
{
    if (!table->edit())
        return;
    table->updateFollower(table->fieldIndex(FieldName::ValorExtenso));
}
