#include "storage/AtualizaValorExtenso.h"

#include "core/ValorPorExtenso.h"
#include "storage/TableCursor.h"

void AtualizaValorExtenso(TableCursor *table)
{
    if (!table->edit())
        return;
    table->setValue(QStringLiteral("ValorExtenso"), ValorPorExtenso(table->asFloat("Valor")));
}
