#include "DataEdit.h"

#include "FieldDataLink.h"
#include "FieldDef.h"

#include <QFocusEvent>

DataEdit::DataEdit(QWidget *parent) : QLineEdit(parent), m_link(new FieldDataLink(this))
{
    m_link->setTypedText([this] { return text(); });
    connect(m_link, &FieldDataLink::dataChanged, this, &DataEdit::showField);
    connect(this, &QLineEdit::textEdited, m_link, &FieldDataLink::typed);
}

void DataEdit::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

DataSource *DataEdit::dataSource() const
{
    return m_link->dataSource();
}

QString DataEdit::dataField() const
{
    return m_link->fieldName();
}

void DataEdit::setDataField(const QString &name)
{
    m_link->setFieldName(name);
}

void DataEdit::showField()
{
    const FieldDef *field = m_link->field();
    setMaxLength(field && field->type == FieldDef::Type::String ? field->size : 32767);
    setText(m_link->text());
}

void DataEdit::focusInEvent(QFocusEvent *event)
{
    if (!m_link->isPending())
        showField();
    QLineEdit::focusInEvent(event);
}

void DataEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Only a move to another control counts; the window losing the activation keeps the text.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (!m_link->writePending())
        return;
    showField();
    emit exited();
}
