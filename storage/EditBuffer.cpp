/*
 * Holds a record twice, as edited and as read, with a changed mark for each field. An edit goes
 * through setValue, which stores the normalized value and passes a real change on to the fields
 * that follow it. Each store reports its field through the callback.
 */
#include "storage/EditBuffer.h"

#include "storage/TableDefinition.h"
#include "storage/ValueCodec.h"

#include <utility>

EditBuffer::EditBuffer(const TableDefinition *definition, FieldChanged fieldChanged, Told told)
    : m_definition(definition), m_fieldChanged(std::move(fieldChanged)), m_tell(std::move(told))
{
}

void EditBuffer::load(const Record &original)
{
    const int count = m_definition->fields().size();
    m_original = original.isEmpty() ? Record(count) : original;
    m_values = m_original;
    m_changed.fill(false, count);
    m_modified = false;
}

void EditBuffer::clear()
{
    m_values.clear();
    m_original.clear();
    m_changed.clear();
    m_modified = false;
}

void EditBuffer::setValue(int field, const QVariant &value)
{
    const QVariant before = m_values.at(field);
    store(field, value);
    // The field stays marked as changed even if its stored form is the same; only its followers
    // are left alone.
    if (ValueCodec::sameStored(before, m_values.at(field)))
        return;
    for (const TableDefinition::Follower &follower : m_definition->followers()) {
        if (follower.source == field) {
            m_told = false;
            follow(follower);
        }
    }
}

void EditBuffer::updateFollower(int field)
{
    for (const TableDefinition::Follower &follower : m_definition->followers()) {
        if (follower.target == field)
            follow(follower);
    }
}

void EditBuffer::store(int field, const QVariant &value)
{
    m_values[field] = ValueCodec::normalized(m_definition->fields().at(field), value);
    m_changed[field] = true;
    m_modified = true;
    m_fieldChanged(field);
}

void EditBuffer::follow(const TableDefinition::Follower &follower)
{
    const std::optional<QVariant> value = follower.valueFor(m_values.at(follower.source));
    if (!value && !std::exchange(m_told, true))
        m_tell(follower.message);
    // Without a value, a null QVariant replaces what the follower held for the old source. Calling
    // store, not setValue, keeps the change from spreading to followers of this follower.
    store(follower.target, value.value_or(QVariant()));
}
