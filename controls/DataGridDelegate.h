#pragma once

#include <QStyledItemDelegate>

// The cell editor of a data grid: the platform's, taking at most the field's size as the edit
// box does, so typing stops there and a paste is cut to what fits.
class DataGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
};
