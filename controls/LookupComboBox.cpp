/*
 * Fills a combo box from a field of one cursor and ties the chosen entry to a field of another.
 * Changes on either side lead to showField(), which passes on to showValue() only while the box is
 * visible; showValue() first lets fillList() bring the entries up to date and then selects the
 * field's value. m_listStale carries a change over the time the box is hidden. A user's choice
 * goes the other way through choose().
 */
#include "controls/LookupComboBox.h"

#include "controls/DataSource.h"
#include "controls/FieldDataLink.h"
#include "storage/TableCursor.h"

LookupComboBox::LookupComboBox(QWidget *parent) : QComboBox(parent), m_link(new FieldDataLink(this))
{
    connect(m_link, &FieldDataLink::dataChanged, this, &LookupComboBox::showField);
    // Qt emits activated only for a choice by the user, so selecting an entry from code never
    // writes to the field.
    connect(this, &QComboBox::activated, this, &LookupComboBox::choose);
}

void LookupComboBox::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

QString LookupComboBox::dataField() const
{
    return m_link->fieldName();
}

void LookupComboBox::setDataField(const QString &name)
{
    m_link->setFieldName(name);
}

void LookupComboBox::setListSource(DataSource *source)
{
    // Done before m_listSource is replaced, or the former list would go on marking this one stale.
    if (m_listSource && m_listSource->cursor())
        m_listSource->cursor()->disconnect(this);
    m_listSource = source;
    if (TableCursor *list = m_listSource ? m_listSource->cursor() : nullptr) {
        connect(list, &TableCursor::recordsChanged, this, [this] {
            m_listStale = true;
            showField();
        });
    }
    m_listStale = true;
    showField();
}

void LookupComboBox::setListField(const QString &name)
{
    m_listField = name;
    m_listStale = true;
    showField();
}

void LookupComboBox::showEvent(QShowEvent *event)
{
    QComboBox::showEvent(event);
    showValue();
}

void LookupComboBox::fillList()
{
    TableCursor *list = m_listSource ? m_listSource->cursor() : nullptr;
    // Asking the cursor to read its table again marks the list stale when anything changed.
    if (list && list->isActive())
        list->refresh();
    if (!m_listStale)
        return;
    m_listStale = false;
    QStringList entries;
    if (list && list->isActive()) {
        for (const QVariant &value : list->fieldValues(m_listField))
            entries << value.toString();
    }
    m_positions.clear();
    m_positions.reserve(entries.size());
    // Inserting from the end lets the first of equal entries win: for A, B, A the position of A is
    // set to 2 and then overwritten with 0.
    for (int i = entries.size() - 1; i >= 0; --i)
        m_positions.insert(entries[i], i);
    // Clearing and refilling moves the current index; the blocker keeps these passing states from
    // listeners.
    QSignalBlocker blocker(this);
    clear();
    addItems(entries);
}

void LookupComboBox::showField()
{
    // A hidden box reads nothing; it catches up when it is shown or opened.
    if (isVisible())
        showValue();
}

void LookupComboBox::showValue()
{
    fillList();
    const QVariant value = m_link->value();
    QSignalBlocker blocker(this);
    // A null value and one missing from the list both select index -1, which shows no entry.
    setCurrentIndex(value.isNull() ? -1 : m_positions.value(value.toString(), -1));
}

void LookupComboBox::showPopup()
{
    showValue();
    QComboBox::showPopup();
}

void LookupComboBox::choose(int index)
{
    const QString entry = itemText(index);
    // The cursor must be in edit before the field is set; if either step fails, the box returns to
    // the value the field still holds.
    if (!m_link->edit() || !m_link->setValue(entry))
        showValue();
}
