/*
 * Binds a line edit to one field of a data source through a FieldDataLink. The link's dataChanged
 * fills the box, and a user's change asks the link for edit mode. The text goes back when focus
 * moves to another control or when the link asks through updateData. m_modified marks text not yet
 * written.
 */
#include "DataEdit.h"

#include "FieldDataLink.h"
#include "FieldDef.h"

#include <QFocusEvent>

DataEdit::DataEdit(QWidget *parent) : QLineEdit(parent), m_link(new FieldDataLink(this))
{
    connect(m_link, &FieldDataLink::dataChanged, this, &DataEdit::showField);
    connect(m_link, &FieldDataLink::updateData, this, [this](bool *accepted) {
        if (!writePending())
            *accepted = false;
    });
    // textEdited is not emitted by setText(), so showField() cannot mark the box as modified.
    connect(this, &QLineEdit::textEdited, this, &DataEdit::typed);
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
    m_modified = false;
    const FieldDef *field = m_link->field();
    setMaxLength(field && field->type == FieldDef::Type::String ? field->size : 32767);
    setText(m_link->text());
}

void DataEdit::typed()
{
    if (!m_link->edit()) {
        // Without edit mode the change is undone by showing the field's text again.
        showField();
        return;
    }
    m_modified = true;
}

bool DataEdit::writePending()
{
    if (!m_modified)
        return true;
    if (!m_link->writeText(text()))
        return false;
    m_modified = false;
    return true;
}

void DataEdit::focusInEvent(QFocusEvent *event)
{
    if (!m_modified)
        showField();
    QLineEdit::focusInEvent(event);
}

void DataEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Only a move to another control counts; the window losing the activation keeps the text.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // A refused write keeps the text and m_modified, and exited() is not emitted.
    if (!writePending())
        return;
    showField();
    emit exited();
}
