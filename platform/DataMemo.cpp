/*
 * Binds a multi-line text box to one field through a FieldDataLink, showing the field on
 * dataChanged and writing the text back on focus loss or updateData. m_modified marks text still
 * to be written, and m_showing tells a change made by showField() from one made by the user.
 */
#include "DataMemo.h"

#include "FieldDataLink.h"

#include <QFocusEvent>

DataMemo::DataMemo(QWidget *parent) : QPlainTextEdit(parent), m_link(new FieldDataLink(this))
{
    setTabChangesFocus(true);
    connect(m_link, &FieldDataLink::dataChanged, this, &DataMemo::showField);
    connect(m_link, &FieldDataLink::updateData, this, [this](bool *accepted) {
        if (!writePending())
            *accepted = false;
    });
    connect(this, &QPlainTextEdit::textChanged, this, &DataMemo::typed);
}

void DataMemo::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

QString DataMemo::dataField() const
{
    return m_link->fieldName();
}

void DataMemo::setDataField(const QString &name)
{
    m_link->setFieldName(name);
}

void DataMemo::showField()
{
    m_modified = false;
    // setPlainText() emits textChanged, which runs typed(). Without this flag, merely showing a
    // record would ask for edit mode and mark the text as modified.
    m_showing = true;
    setPlainText(m_link->text());
    m_showing = false;
}

void DataMemo::typed()
{
    if (m_showing)
        return;
    if (!m_link->edit()) {
        showField();
        return;
    }
    m_modified = true;
}

bool DataMemo::writePending()
{
    if (!m_modified)
        return true;
    if (!m_link->writeText(toPlainText()))
        return false;
    m_modified = false;
    return true;
}

void DataMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        writePending();
}
