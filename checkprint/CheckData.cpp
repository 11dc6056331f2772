#include "checkprint/CheckData.h"

#include "core/Money.h"
#include "platform/Application.h"
#include "storage/TableCursor.h"

CheckData CheckData::fromRecord(const TableCursor *checks)
{
    const auto text = [checks](const char *field) {
        return checks->value(QLatin1String(field)).toString();
    };
    CheckData check;
    check.hasAmount = !checks->value(QStringLiteral("Valor")).isNull();
    check.amount = Money::fromVariant(checks->value(QStringLiteral("Valor")));
    check.words = text("ValorExtenso");
    check.payee = text("Nominal");
    check.bank = text("Banco");
    check.goodFor = checks->value(QStringLiteral("BomPara")).toDate();
    check.day = text("Dia");
    check.month = text("Mes");
    check.year = text("Ano");
    check.city = text("Cidade");
    TableCursor banks(QStringLiteral("TblBanco.DB"));
    banks.setDatabaseName(checks->databaseName());
    QObject::connect(&banks, &TableCursor::errorOccurred, Application::instance(),
                     &Application::showError);
    if (!check.bank.isEmpty() && banks.open()) {
        const qsizetype row = banks.fieldValues(QStringLiteral("Nome")).indexOf(check.bank);
        const QVariant code = banks.fieldValues(QStringLiteral("Codigo")).value(row);
        if (row >= 0 && !code.isNull())
            check.bankCode = code.toInt();
    }
    return check;
}

bool CheckData::needsPayee() const
{
    return hasAmount && amount > Money::fromCents(10000) && payee.trimmed().isEmpty();
}

bool CheckData::amountPrintable() const
{
    // The largest amount the words are given for, in cents.
    constexpr qint64 LargestCents = 99999999;
    const qint64 cents = amount.cents();
    return hasAmount && cents > 0 && cents <= LargestCents;
}
