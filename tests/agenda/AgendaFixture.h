#pragma once

#include "TableContents.h"

#include <QDate>

// Checks received and issued around one fixed day, 22/12/2026, taken as today: overdue, due
// today, due later, with and without a BomPara date, and some that no period lists.
namespace AgendaFixture {

inline QDate today()
{
    return QDate(2026, 12, 22);
}

inline QDate day(int offset)
{
    return today().addDays(offset);
}

inline void fill()
{
    TableContents::fill(
        "TblChRecebido.DB",
        {
            {{"Codigo", 1},
             {"Banco", "Banco do Brasil"},
             {"Nominal", "José Conceição"},
             {"Valor", 100.0},
             {"Emissao", day(-21)},
             {"BomPara", day(-2)}},
            {{"Codigo", 2},
             {"Banco", "Itaú"},
             {"Nominal", "Maria"},
             {"Valor", 250.5},
             {"BomPara", today()}},
            {{"Codigo", 3},
             {"Banco", "Caixa"},
             {"Nominal", "Pedro"},
             {"Valor", 1000.005},
             {"BomPara", day(6)}},
            // Without BomPara it is due on its Emissao.
            {{"Codigo", 4},
             {"Banco", "Itaú"},
             {"Nominal", "Ana"},
             {"Valor", 40.0},
             {"Emissao", today()}},
            // Without any date it is due on no day.
            {{"Codigo", 5}, {"Banco", "Caixa"}, {"Nominal", "Sem Data"}, {"Valor", 7.0}},
            {{"Codigo", 6}, {"Banco", "Caixa"}, {"Valor", 9.0}, {"BomPara", day(69)}},
            {{"Codigo", 7},
             {"Banco", "ITAU"},
             {"Nominal", "Conceicao Ltda"},
             {"Valor", 10.0},
             {"BomPara", day(-2)}},
            // Amounts just under their whole cents as doubles, on a day only their own row lists.
            {{"Codigo", 20}, {"Banco", "Caixa"}, {"Valor", 0.29}, {"BomPara", day(100)}},
            {{"Codigo", 21}, {"Banco", "Caixa"}, {"Valor", 1.15}, {"BomPara", day(100)}},
        });
    TableContents::fill(
        "TblChEmitido.db",
        {
            {{"Codigo", 10},
             {"Banco", "Caixa"},
             {"Nominal", "Aluguel"},
             {"Valor", 300.0},
             {"BomPara", today()}},
            {{"Codigo", 11},
             {"Banco", "Banco do Brasil"},
             {"Nominal", "Luz"},
             {"Valor", 80.25},
             {"BomPara", day(-7)}},
            {{"Codigo", 12},
             {"Banco", "Caixa"},
             {"Nominal", "Escola São José"},
             {"Valor", 500.0},
             {"Emissao", day(6)}},
            // BomPara counts, not the later Emissao.
            {{"Codigo", 13},
             {"Banco", "Caixa"},
             {"Nominal", "Mercado"},
             {"Valor", 20.0},
             {"Emissao", day(8)},
             {"BomPara", day(-12)}},
            {{"Codigo", 24}, {"Banco", "Caixa"}, {"Valor", 4.35}, {"BomPara", day(100)}},
            {{"Codigo", 25}, {"Banco", "Caixa"}, {"Valor", 1234.57}, {"BomPara", day(100)}},
        });
}

} // namespace AgendaFixture
