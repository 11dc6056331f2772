#include "DataMemo.h"

#include "FieldDataLink.h"

#include <QFocusEvent>

#include <utility>

DataMemo::DataMemo(QWidget *parent) : QPlainTextEdit(parent), m_link(new FieldDataLink(this))
{
    setTabChangesFocus(true);
    m_link->setTypedText([this] { return toPlainText(); });
    connect(m_link, &FieldDataLink::dataChanged, this, &DataMemo::showField);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            m_link->typed();
    });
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
    m_showing = true;
    setPlainText(m_link->text());
    m_showing = false;
}

void DataMemo::focusInEvent(QFocusEvent *event)
{
    m_focused = true;
    QPlainTextEdit::focusInEvent(event);
}

void DataMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // As for an edit box: only leaving for another control of the window writes the text.
    const bool entered = std::exchange(m_focused, false);
    if (entered && event->reason() != Qt::ActiveWindowFocusReason &&
        event->reason() != Qt::PopupFocusReason)
        m_link->writePending();
}
