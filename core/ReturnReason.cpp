/*
 * Holds the bank return codes with their Portuguese texts in one fixed list and looks texts up in
 * it. all() owns the list, textOf() scans it for a code, and shown() words a single entry for
 * display. The list never changes once built, so the lookups need no preparation and no order of
 * calls.
 */
#include "core/ReturnReason.h"

// The table of the Banco Central, grouped as it is published: no funds; payment stopped;
// irregular check; wrongly presented; wrongly issued; used by the bank of a credit union.
const QList<ReturnReason> &ReturnReason::all()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // good and later calls build nothing. Entries fill code and then text, in the order the struct
    // declares them. Keep the codes ascending, since callers get the list in this order, and keep
    // the space at the end of each split literal, because adjacent pieces are joined as they
    // stand. The texts of 43, 49 and 59 name other codes, so a change of numbering has to reach
    // them too.
    static const QList<ReturnReason> reasons = {
        {11, QStringLiteral("Cheque sem fundos – 1ª apresentação")},
        {12, QStringLiteral("Cheque sem fundos – 2ª apresentação")},
        {13, QStringLiteral("Conta encerrada")},
        {14, QStringLiteral("Prática espúria")},
        {20, QStringLiteral("Folha de cheque cancelada por solicitação do correntista")},
        {21, QStringLiteral("Contra-ordem (ou revogação) ou oposição (ou sustação) ao pagamento")},
        {22, QStringLiteral("Divergência ou insuficiência de assinatura")},
        {23, QStringLiteral("Cheques emitidos por entidades e órgãos da administração pública "
                            "federal direta e indireta, em desacordo com os requisitos constantes "
                            "do art. 74, § 2º, do Decreto-lei nº 200, de 25.2.1967")},
        {24, QStringLiteral("Bloqueio judicial ou determinação do Banco Central do Brasil")},
        {25, QStringLiteral("Cancelamento de talonário pelo participante destinatário")},
        {27, QStringLiteral("Feriado municipal não previsto")},
        {28, QStringLiteral("Contra-ordem (ou revogação) ou oposição (ou sustação) ao pagamento "
                            "ocasionada por furto ou roubo")},
        {30, QStringLiteral("Furto ou roubo de cheque")},
        {31, QStringLiteral("Erro formal (sem data de emissão, com o mês grafado numericamente, "
                            "ausência de assinatura ou não registro do valor por extenso)")},
        {33, QStringLiteral("Divergência de endosso")},
        {34, QStringLiteral("Cheque apresentado por participante que não o indicado no "
                            "cruzamento em preto, sem o endosso-mandato")},
        {35, QStringLiteral("Cheque fraudado, emitido sem prévio controle ou responsabilidade do "
                            "participante (\"cheque universal\"), ou com adulteração da praça "
                            "sacada, ou ainda com rasura no preenchimento")},
        {37, QStringLiteral("Registro inconsistente")},
        {38, QStringLiteral("Assinatura digital ausente ou inválida")},
        {39, QStringLiteral("Imagem fora do padrão")},
        {40, QStringLiteral("Moeda inválida")},
        {41, QStringLiteral("Cheque apresentado a participante que não o destinatário")},
        {42, QStringLiteral("Cheque não compensável na sessão ou sistema de compensação em que "
                            "foi apresentado")},
        {43, QStringLiteral("Cheque, devolvido anteriormente pelos motivos 21, 22, 23, 24, 31 e "
                            "34, não passível de reapresentação em virtude de persistir o motivo "
                            "da devolução")},
        {44, QStringLiteral("Cheque prescrito")},
        {45, QStringLiteral("Cheque emitido por entidade obrigada a realizar movimentação e "
                            "utilização de recursos financeiros do Tesouro Nacional mediante "
                            "Ordem Bancária")},
        {48, QStringLiteral("Cheque de valor superior a R$ 100,00 (cem reais), emitido sem a "
                            "identificação do beneficiário")},
        {49, QStringLiteral("Remessa nula, caracterizada pela reapresentação de cheque devolvido "
                            "pelos motivos 12, 13, 14, 20, 25, 28, 30, 35, 43, 44 e 45")},
        {59, QStringLiteral("Informação essencial faltante ou inconsistente não passível de "
                            "verificação pelo participante remetente e não enquadrada no motivo "
                            "31")},
        {60, QStringLiteral("Instrumento inadequado para a finalidade")},
        {61, QStringLiteral("Item não compensável")},
        {64, QStringLiteral("Arquivo lógico não processado / processado parcialmente")},
        {70, QStringLiteral("Sustação ou revogação provisória")},
        {71, QStringLiteral("Inadimplemento contratual da cooperativa de crédito no acordo de "
                            "compensação")},
        {72, QStringLiteral("Contrato de compensação encerrado")},
    };
    return reasons;
}

// The codes have gaps (there is no 26 or 29), so a code cannot serve as an index and the entries
// are compared one by one. Were a code entered twice, the first would win.
QString ReturnReason::textOf(int code)
{
    for (const ReturnReason &reason : all()) {
        if (reason.code == code)
            return reason.text;
    }
    // No entry has an empty text, so an empty result means just that the code, such as the default
    // 0, is unlisted.
    return QString();
}

QString ReturnReason::shown() const
{
    // The code goes in first: it is a plain number, so the second arg() finds only the pattern's
    // %2, whatever the text holds.
    return QStringLiteral("%1 - %2").arg(code).arg(text);
}
