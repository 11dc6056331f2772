#pragma once

class TableCursor;

// Puts the check's record into edit and writes the words for its Valor into ValorExtenso, without
// writing the record to the table.
void AtualizaValorExtenso(TableCursor *table);
