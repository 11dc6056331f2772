/*
 * Checks the fields in a fixed order and returns the text of the first one refused. Number, bank
 * and CMC-7 may be left empty; once filled, they need their exact count of digits.
 */
#include "storage/ReceivedCheckData.h"

#include "core/Cmc7Line.h"
#include "core/CnpjCpf.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CheckPortfolio", text);
}

// Accepts only 0 to 9, not the digits of other scripts. An empty text fails for any size above 0,
// hence the isEmpty() tests in refusal().
bool isDigits(const QString &text, int size)
{
    if (text.size() != size)
        return false;
    for (QChar c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

QString ReceivedCheckData::refusal() const
{
    if (emitente.size() > 100)
        return tr("O emitente tem no máximo 100 caracteres.");
    if (CnpjCpf::check(cpfCnpj) == CnpjCpf::Kind::Invalid)
        return tr("O CNPJ/CPF \"%1\" não é válido: confira os números e os dígitos "
                  "verificadores.")
            .arg(cpfCnpj);
    if (telefone.size() > 20)
        return tr("O telefone tem no máximo 20 caracteres.");
    if (!numero.isEmpty() && !isDigits(numero, 6))
        return tr("O número do cheque tem 6 dígitos.");
    if (!bancoCheque.isEmpty() && !isDigits(bancoCheque, 3))
        return tr("O banco do cheque é o código de compensação, de 3 dígitos.");
    if (!cmc7.isEmpty() && !isDigits(cmc7, 30))
        return tr("O CMC-7 tem 30 dígitos.");
    // The line is parsed only once it is known to be 30 digits.
    if (!cmc7.isEmpty())
        return Cmc7Line::read(cmc7).error();
    return QString();
}
