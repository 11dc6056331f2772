#pragma once

#include "storage/CheckPortfolio.h"

#include <QAbstractTableModel>

// The checks of one side of the portfolio as grid lines, sifted by situação, due date and
// emitente (for issued checks, the payee). Keeps every check read and shows those that pass.
class PortfolioModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Situacao,
        Emitente,
        Vencimento,
        Valor,
        Numero,
        Banco,
        ColumnCount
    };
    struct Filter
    {
        // A situação as shown ("Em carteira"); empty for every one.
        QString situacao;
        QDate from;
        QDate to;
        QString emitente;
    };

    explicit PortfolioModel(CheckEvent::Side side, QObject *parent = nullptr);

    void setChecks(QList<PortfolioCheck> checks);
    void setFilter(const Filter &filter);
    const PortfolioCheck &check(int row) const { return m_checks.at(m_shown.at(row)); }
    // The check with this id among those read; nullptr when there is none.
    const PortfolioCheck *find(qint64 id) const;
    // The situação shown for a check.
    QString situacao(const PortfolioCheck &check) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // Who signed a received check; whom an issued one is payable to.
    QString name(const PortfolioCheck &check) const;
    bool passes(int i, const QString &foldedEmitente) const;

    CheckEvent::Side m_side;
    QList<PortfolioCheck> m_checks;
    // Each check's name without accents or case, made once as the checks are read, so a filter
    // typed letter by letter compares only.
    QStringList m_foldedNames;
    QList<int> m_shown;
    Filter m_filter;
};
