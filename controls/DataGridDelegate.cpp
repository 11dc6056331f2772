/*
 * Limits what can be typed into a grid cell to the length the edit box allows for the same field;
 * an editor that is no line edit, or a column without a field, stays as the base made it.
 */
#include "controls/DataGridDelegate.h"

#include "controls/DataEdit.h"
#include "controls/DataGridModel.h"
#include "storage/TableCursor.h"

#include <QLineEdit>

QWidget *DataGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto *line = qobject_cast<QLineEdit *>(editor);
    const auto *model = qobject_cast<const DataGridModel *>(index.model());
    const int field = model ? model->fieldIndex(index.column()) : -1;
    if (line && field >= 0)
        line->setMaxLength(DataEdit::maxLengthFor(&model->cursor()->field(field)));
    return editor;
}
