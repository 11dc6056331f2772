#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// Issued checks to write into "TblChEmitido.db", as field=value lists.
namespace CheckRecords {

using Record = QList<QPair<QString, QVariant>>;

// Every field printed on the check filled in, the stored words as the window writes them.
const Record FullCheck = {{"Banco", "Bradesco"},
                          {"Valor", 1500.0},
                          {"ValorExtenso", "Um Mil,  e Quinhentos Reais."},
                          {"Nominal", "Fulano de Tal"},
                          {"Dia", "15"},
                          {"Mes", "Março"},
                          {"Ano", "24"},
                          {"Cidade", "Recife"}};

} // namespace CheckRecords
