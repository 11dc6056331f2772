#pragma once

#include "agenda/AgendaRows.h"

#include <QAbstractTableModel>

// The agenda's lines as a table for the window: texts made as rows come into view, sums and
// headings in bold, overdue lines in dark red, amounts on the right.
class AgendaModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows rows, whose checks are those of agenda.
    void setRows(const AgendaRows &rows, const CheckAgenda *agenda);
    AgendaRow row(int index) const { return m_rows.at(index); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    AgendaRows m_rows;
    const CheckAgenda *m_agenda = nullptr;
};
