/*
 * Keeps a control and one field in step, in both directions. Signals of the cursor end in
 * showAgain(), which gives up pending text and emits dataChanged; typing goes through typed() and
 * edit(), and writePending() later parses the text and sets the field. Two flags hold this
 * together: m_editing mutes reloads while the link itself starts an edit, and m_pending marks text
 * that has not reached the field.
 */
#include "controls/FieldDataLink.h"

#include "controls/DataSource.h"
#include "format/FieldFormat.h"
#include "platform/Application.h"
#include "storage/TableCursor.h"

#include <QWidget>

FieldDataLink::FieldDataLink(QWidget *control) : QObject(control), m_control(control) {}

void FieldDataLink::setDataSource(DataSource *source)
{
    // The old connections go first, while cursor() still answers through the old source; otherwise
    // the control would keep following the previous record.
    if (m_source)
        m_source->disconnect(this);
    if (cursor())
        cursor()->disconnect(this);
    m_source = source;
    connectCursor();
    showAgain();
}

void FieldDataLink::setFieldName(const QString &name)
{
    m_fieldName = name;
    showAgain();
}

void FieldDataLink::showAgain()
{
    // Cleared before the signal, since the control now replaces its typed text with the field's.
    m_pending = false;
    emit dataChanged();
}

void FieldDataLink::connectCursor()
{
    TableCursor *table = cursor();
    if (!table)
        return;
    // Going into edit changes the cursor's state; without the m_editing test that signal would
    // overwrite the character just typed with the old value.
    const auto reload = [this] {
        if (!m_editing)
            showAgain();
    };
    connect(table, &TableCursor::currentChanged, this, reload);
    connect(table, &TableCursor::stateChanged, this, reload);
    connect(table, &TableCursor::fieldChanged, this, &FieldDataLink::fieldWritten);
    // The flag is only ever set to false here, so a refusal by another control is not undone by
    // this one's success.
    connect(m_source, &DataSource::writingPendingText, this, [this](bool *accepted) {
        if (!writePending())
            *accepted = false;
    });
}

void FieldDataLink::fieldWritten(int field)
{
    if (field == fieldIndex())
        showAgain();
}

TableCursor *FieldDataLink::cursor() const
{
    return m_source ? m_source->cursor() : nullptr;
}

int FieldDataLink::fieldIndex() const
{
    TableCursor *table = cursor();
    // A missing source and a closed cursor both give -1, which field(), value() and setValue()
    // test before they touch the cursor.
    return table && table->isActive() ? table->fieldIndex(m_fieldName) : -1;
}

const FieldDef *FieldDataLink::field() const
{
    const int index = fieldIndex();
    return index >= 0 ? &cursor()->field(index) : nullptr;
}

QVariant FieldDataLink::value() const
{
    const int index = fieldIndex();
    return index >= 0 ? cursor()->value(index) : QVariant();
}

QString FieldDataLink::text() const
{
    const FieldDef *def = field();
    if (!def)
        return QString();
    return m_control->hasFocus() ? FieldFormat::editText(*def, value())
                                 : FieldFormat::displayText(*def, value());
}

bool FieldDataLink::edit()
{
    TableCursor *table = cursor();
    if (!table)
        return false;
    m_editing = true;
    const bool ok = table->edit();
    m_editing = false;
    return ok;
}

bool FieldDataLink::setValue(const QVariant &value)
{
    const int index = fieldIndex();
    return index >= 0 && cursor()->setValue(index, value);
}

void FieldDataLink::setTypedText(std::function<QString()> typedText)
{
    m_typedText = std::move(typedText);
}

void FieldDataLink::typed()
{
    if (edit())
        m_pending = true;
    else
        showAgain();
}

bool FieldDataLink::writePending()
{
    const FieldDef *def = field();
    // Having nothing to write counts as success, so an unbound or untouched control never holds up
    // the cursor.
    if (!m_pending || !def || !m_typedText)
        return true;
    QVariant value;
    QString error;
    if (!FieldFormat::fromText(*def, m_typedText(), &value, &error)) {
        m_control->setFocus();
        Application::instance()->showError(error);
        return false;
    }
    // When the cursor does not take the value the text stays pending, so the next call tries it
    // again.
    if (!setValue(value))
        return false;
    m_pending = false;
    return true;
}
