/*
 * Keeps all the checks read in one list and, in a second one, the positions of those that pass the
 * filter; a grid row is an index into the second. setChecks replaces the first list and setFilter
 * rebuilds the second, so every change ends in a model reset. Selections and row numbers do not
 * outlive a reset, which is why callers hold on to check ids and come back through find.
 */
#include "portfolio/PortfolioModel.h"

#include "core/TextMatch.h"
#include "format/FieldFormat.h"

PortfolioModel::PortfolioModel(CheckEvent::Side side, QObject *parent)
    : QAbstractTableModel(parent), m_side(side)
{
}

void PortfolioModel::setChecks(QList<PortfolioCheck> checks)
{
    m_checks = std::move(checks);
    m_foldedNames.clear();
    // The folded names run parallel to m_checks, index for index, and must be complete before
    // setFilter, because passes reads them by position.
    m_foldedNames.reserve(m_checks.size());
    for (const PortfolioCheck &check : m_checks)
        m_foldedNames.append(TextMatch::folded(name(check)));
    // Applies the current filter again, so a reread keeps what the user had sifted.
    setFilter(m_filter);
}

void PortfolioModel::setFilter(const Filter &filter)
{
    beginResetModel();
    // The argument may be m_filter itself, as when setChecks calls; the assignment then changes
    // nothing. It must come before the loop, since passes reads m_filter.
    m_filter = filter;
    m_shown.clear();
    // Folded once here rather than for each check; a filter of blanks only becomes empty and lets
    // every name through.
    const QString emitente = TextMatch::folded(filter.emitente.trimmed());
    for (int i = 0; i < m_checks.size(); ++i) {
        if (passes(i, emitente))
            m_shown.append(i);
    }
    endResetModel();
}

QString PortfolioModel::name(const PortfolioCheck &check) const
{
    return m_side == CheckEvent::Side::Recebido ? check.data.emitente : check.nominal;
}

bool PortfolioModel::passes(int i, const QString &foldedEmitente) const
{
    const PortfolioCheck &check = m_checks.at(i);
    // Compares the text shown, so the filter must carry exactly what CheckEvent::situacao gives
    // for this side.
    if (!m_filter.situacao.isEmpty() && situacao(check) != m_filter.situacao)
        return false;
    const QDate due = check.vencimento();
    // Both limits are inclusive and either may be missing: from 1 to 31 March keeps a check due on
    // the 31st and drops one due on 1 April. A check without a valid due date drops out as soon as
    // one limit is set.
    if (m_filter.from.isValid() && (!due.isValid() || due < m_filter.from))
        return false;
    if (m_filter.to.isValid() && (!due.isValid() || due > m_filter.to))
        return false;
    return foldedEmitente.isEmpty() || m_foldedNames.at(i).contains(foldedEmitente);
}

// Searches all the checks read, not just those shown, so a check that an event has just moved out
// of the filter is still found. The pointer is good only until the next setChecks.
const PortfolioCheck *PortfolioModel::find(qint64 id) const
{
    for (const PortfolioCheck &check : m_checks) {
        if (check.id == id)
            return &check;
    }
    return nullptr;
}

QString PortfolioModel::situacao(const PortfolioCheck &check) const
{
    return CheckEvent::situacao(m_side, check.last);
}

int PortfolioModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int PortfolioModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PortfolioModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole && index.column() == Valor)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const PortfolioCheck &shown = check(index.row());
    const bool received = m_side == CheckEvent::Side::Recebido;
    switch (index.column()) {
    case Situacao:
        return situacao(shown);
    case Emitente:
        return name(shown);
    case Vencimento:
        return FieldFormat::dateText(shown.vencimento());
    case Valor:
        return FieldFormat::currencyText(Money::fromDouble(shown.valor));
    case Numero:
        // Issued checks, and received ones without a numero, are shown by their codigo.
        return received && !shown.data.numero.isEmpty() ? shown.data.numero
                                                        : shown.codigo.toString();
    case Banco:
        return shown.banco;
    default:
        return {};
    }
}

QVariant PortfolioModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const bool received = m_side == CheckEvent::Side::Recebido;
    switch (section) {
    case Situacao:
        return QStringLiteral("Situação");
    case Emitente:
        return received ? QStringLiteral("Emitente") : QStringLiteral("Nominal a");
    case Vencimento:
        return QStringLiteral("Vencimento");
    case Valor:
        return QStringLiteral("Valor");
    case Numero:
        return QStringLiteral("Número");
    case Banco:
        return QStringLiteral("Banco");
    default:
        return {};
    }
}
