/*
 * Serves an agenda's lines to a Qt view. setRows() supplies both the lines and the agenda they
 * point into; from then on data() fetches one line per call and has it make its text from that
 * agenda, so no text is formatted before the view asks for it.
 */
#include "agenda/AgendaModel.h"

#include <QColor>
#include <QFont>

void AgendaModel::setRows(const AgendaRows &rows, const CheckAgenda *agenda)
{
    // Lines and agenda change together inside the reset, because a check line's position only
    // makes sense in the agenda it was built from. Only the pointer is kept, so the agenda must
    // outlive its use here.
    beginResetModel();
    m_rows = rows;
    m_agenda = agenda;
    endResetModel();
}

int AgendaModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AgendaModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(AgendaRows::headers().size());
}

QVariant AgendaModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const AgendaRow line = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return line.text(*m_agenda, index.column());
    case Qt::FontRole:
        if (line.type != AgendaRow::Type::Check && line.type != AgendaRow::Type::Nothing) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        break;
    case Qt::ForegroundRole:
        if (line.isOverdue(*m_agenda))
            return QColor(Qt::darkRed);
        break;
    case Qt::TextAlignmentRole:
        if (index.column() == AgendaRow::Valor)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        break;
    default:
        break;
    }
    return QVariant();
}

QVariant AgendaModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole)
        return AgendaRows::headers().value(section);
    // The amounts' heading stands over their right edge.
    if (role == Qt::TextAlignmentRole && section == AgendaRow::Valor)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}
