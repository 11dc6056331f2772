#pragma once

#include "reportengine/RowSource.h"
#include "storage/CheckPortfolio.h"

#include <QList>

#include <functional>

// Checks of the portfolio as the detail rows of a printout: each field a text of the check, each
// check's amount summed whatever the field.
class PortfolioRows : public RowSource
{
public:
    struct Field
    {
        QString name;
        std::function<QString(const PortfolioCheck &)> text;
    };

    PortfolioRows(const QList<PortfolioCheck> &checks, const QList<Field> &fields)
        : m_checks(checks), m_fields(fields)
    {
    }

    bool start() override { return true; }
    int rowCount() const override { return int(m_checks.size()); }
    int fieldIndex(const QString &name) const override;
    QString text(int row, int field) const override;
    qint64 cents(int row, int field) const override;
    QString sumText(int field, qint64 cents) const override;

private:
    const QList<PortfolioCheck> m_checks;
    const QList<Field> m_fields;
};
