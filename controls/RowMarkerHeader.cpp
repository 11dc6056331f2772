#include "controls/RowMarkerHeader.h"

RowMarkerHeader::RowMarkerHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
{
    // As the table view's own header: a click on a marker chooses its row.
    setSectionsClickable(true);
    setHighlightSections(true);
}

QSize RowMarkerHeader::sizeHint() const
{
    return QSize(minimumWidth(), length());
}
