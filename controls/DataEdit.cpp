#include "controls/DataEdit.h"

#include "controls/FieldDataLink.h"
#include "core/FieldDef.h"

#include <QFocusEvent>

#include <utility>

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

int DataEdit::maxLengthFor(const FieldDef *field)
{
    return field && field->type == FieldDef::Type::String ? field->size : 32767;
}

void DataEdit::showField()
{
    setMaxLength(maxLengthFor(m_link->field()));
    setText(m_link->text());
    // A box the user is not in shows the beginning of a text too long for it, as it is read.
    if (!hasFocus())
        setCursorPosition(0);
}

void DataEdit::focusInEvent(QFocusEvent *event)
{
    m_focused = true;
    if (!m_link->isPending())
        showField();
    QLineEdit::focusInEvent(event);
}

void DataEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Only a move to another control counts: the window losing the activation keeps the text, and
    // a box the focus only passed through (another box refusing its text took it straight back)
    // was never entered, so it is not left either.
    const bool entered = std::exchange(m_focused, false);
    if (!entered || event->reason() == Qt::ActiveWindowFocusReason ||
        event->reason() == Qt::PopupFocusReason)
        return;
    if (!m_link->writePending())
        return;
    showField();
    emit exited();
}
