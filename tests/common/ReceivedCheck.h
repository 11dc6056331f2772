#pragma once

#include "storage/CheckPortfolio.h"

#include <QDate>

// A received check of the test register, with its emitente's data: number and CMC-7 line as
// given, the rest the same every time.
inline PortfolioCheck receivedCheck(const QString &numero, const QString &cmc7 = QString())
{
    PortfolioCheck check;
    check.codigo = numero.toInt();
    check.banco = "Banco do Brasil";
    check.agencia = "2359";
    check.conta = "304166";
    check.emissao = QDate(2024, 3, 1);
    check.bomPara = QDate(2024, 4, 10);
    check.valor = 150.25;
    check.data = {"Maria da Conceição", "529.982.247-25", "(11) 3333-4444", numero, "001", cmc7};
    return check;
}
