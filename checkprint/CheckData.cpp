/*
 * Gathers what a check prints from the record the issued-check cursor stands on, then tells
 * whether it needs a payee and whether its amount can be printed. The bank's code is not in that
 * record, so it comes from a second cursor on the bank table in the same database.
 */
#include "checkprint/CheckData.h"

#include "core/Money.h"
#include "platform/Application.h"
#include "storage/TableCursor.h"
#include "storage/TableDefinition.h"

CheckData CheckData::fromRecord(const TableCursor *checks)
{
    const auto text = [checks](const QString &field) { return checks->value(field).toString(); };
    CheckData check;
    check.hasAmount = !checks->value(FieldName::Valor).isNull();
    check.amount = Money::fromVariant(checks->value(FieldName::Valor));
    check.words = text(FieldName::ValorExtenso);
    check.payee = text(FieldName::Nominal);
    check.bank = text(FieldName::Banco);
    check.goodFor = checks->value(FieldName::BomPara).toDate();
    check.day = text(FieldName::Dia);
    check.month = text(FieldName::Mes);
    check.year = text(FieldName::Ano);
    check.city = text(FieldName::Cidade);
    TableCursor banks(TableDefinition::banco().fileName());
    banks.setDatabaseName(checks->databaseName());
    QObject::connect(&banks, &TableCursor::errorOccurred, Application::instance(),
                     &Application::showError);
    if (!check.bank.isEmpty() && banks.open()) {
        const qsizetype row = banks.fieldValues(FieldName::Nome).indexOf(check.bank);
        // A name not found gives row -1, for which value() returns a null QVariant; bankCode then
        // stays NoBankCode.
        const QVariant code = banks.fieldValues(FieldName::Codigo).value(row);
        if (row >= 0 && !code.isNull())
            check.bankCode = code.toInt();
    }
    return check;
}

bool CheckData::needsPayee() const
{
    // Strictly above the limit: 10000 cents passes without a payee, 10001 does not, and a payee of
    // spaces counts as missing.
    return hasAmount && amount > Money::fromCents(10000) && payee.trimmed().isEmpty();
}

bool CheckData::amountPrintable() const
{
    // The largest amount the words are given for, in cents.
    constexpr qint64 LargestCents = 99999999;
    const qint64 cents = amount.cents();
    return hasAmount && cents > 0 && cents <= LargestCents;
}
