#include "storage/AtualizaValorExtenso.h"

#include "storage/TableCursor.h"

void AtualizaValorExtenso(TableCursor *table)
{
    if (!table->edit())
        return;
    table->updateFollower(table->fieldIndex(QStringLiteral("ValorExtenso")));
}
