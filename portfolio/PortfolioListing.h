#pragma once

#include "reportengine/ReportDocument.h"
#include "storage/CheckPortfolio.h"

#include <QDate>
#include <QList>

// The portfolio's printed lists, in the style of the other listings (their page, title band and
// footer line): the deposit list of the checks of one deposit, and the list of returned checks.
class PortfolioListing
{
public:
    static QString depositTitle();
    static QString returnedTitle();
    // The deposit of checks into account on date: each check's bank code, agência, conta,
    // número, emitente and amount, then their count and total.
    static ReportDocument deposit(const BankAccount &account, const QDate &date,
                                  const QList<PortfolioCheck> &checks, const QDate &today);
    // The returned checks: emitente, CPF/CNPJ, telefone, reason, date and amount, and the total.
    static ReportDocument returned(const QList<PortfolioCheck> &checks, const QDate &today);
    // Reads the received checks of the database directory and previews those returned and not
    // yet re-presented or paid; a table that cannot be read is reported instead.
    static void previewReturned(const QDate &today);
    // Shows the pages in the listings' print preview.
    static void preview(const ReportDocument &document, const QString &title);
};
