#pragma once

#include <QString>

// What the portfolio knows of a received check besides the fields of its table.
struct ReceivedCheckData
{
    QString emitente;
    QString cpfCnpj;
    QString telefone;
    QString numero;
    QString bancoCheque;
    QString cmc7;

    bool operator==(const ReceivedCheckData &other) const
    {
        return emitente == other.emitente && cpfCnpj == other.cpfCnpj &&
               telefone == other.telefone && numero == other.numero &&
               bancoCheque == other.bancoCheque && cmc7 == other.cmc7;
    }

    // Why the data cannot be kept (a field too long, a CPF/CNPJ whose digits do not match, a
    // check number or bank code without its digits, a CMC-7 line that is not 30 digits or whose
    // check digits do not match); empty when it can.
    QString refusal() const;
};
