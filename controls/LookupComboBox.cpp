#include "LookupComboBox.h"

#include "DataSource.h"
#include "FieldDataLink.h"
#include "TableCursor.h"

LookupComboBox::LookupComboBox(QWidget *parent) : QComboBox(parent), m_link(new FieldDataLink(this))
{
    connect(m_link, &FieldDataLink::dataChanged, this, &LookupComboBox::showField);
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
    QSignalBlocker blocker(this);
    clear();
    addItems(entries);
}

void LookupComboBox::showField()
{
    fillList();
    const QVariant value = m_link->value();
    QSignalBlocker blocker(this);
    setCurrentIndex(value.isNull() ? -1 : findText(value.toString()));
}

void LookupComboBox::showPopup()
{
    showField();
    QComboBox::showPopup();
}

void LookupComboBox::choose(int index)
{
    const QString entry = itemText(index);
    if (!m_link->edit() || !m_link->setValue(entry))
        showField();
}
