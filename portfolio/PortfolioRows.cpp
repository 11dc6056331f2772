/*
 * Answers the report generator's questions about a list of checks: a field name is resolved to an
 * index once found, and text then runs that field's function on the row's check.
 */
#include "portfolio/PortfolioRows.h"

#include "core/Money.h"
#include "format/FieldFormat.h"

#include <algorithm>

int PortfolioRows::fieldIndex(const QString &name) const
{
    const auto found = std::find_if(m_fields.cbegin(), m_fields.cend(),
                                    [&name](const Field &field) { return field.name == name; });
    // An unknown name gives -1, which must not be passed on to text.
    return found == m_fields.cend() ? -1 : int(found - m_fields.cbegin());
}

QString PortfolioRows::text(int row, int field) const
{
    return m_fields.at(field).text(m_checks.at(row));
}

qint64 PortfolioRows::cents(int row, int field) const
{
    // The sum is in whole cents, so adding many rows gathers no floating-point error.
    Q_UNUSED(field);
    return Money::fromDouble(m_checks.at(row).valor).cents();
}

QString PortfolioRows::sumText(int field, qint64 cents) const
{
    Q_UNUSED(field);
    return FieldFormat::currencyText(Money::fromCents(cents));
}
