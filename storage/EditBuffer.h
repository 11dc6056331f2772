#pragma once

#include "storage/TableDefinition.h"

#include <QVariant>
#include <QVector>

#include <functional>

// The current record of a cursor as the user sees and edits it, beside its values as they were
// read, and which fields were changed. A change of a field that another follows (a check's
// amount, followed by its words) sets that one too, as the table's definition says; the message
// of a source value that gives its follower nothing is told once per change of the source.
class EditBuffer
{
public:
    using Record = QVector<QVariant>;
    using FieldChanged = std::function<void(int field)>;
    using Told = std::function<void(const QString &text)>;

    EditBuffer(const TableDefinition *definition, FieldChanged fieldChanged, Told told);

    // The record as read becomes the one edited, with nothing changed yet; an empty record when
    // none is given.
    void load(const Record &original = {});
    void clear();
    // Another record is being edited: its follower's message may be told again.
    void forgetTold() { m_told = false; }

    int size() const { return m_values.size(); }
    QVariant value(int field) const { return m_values.value(field); }
    const Record &values() const { return m_values; }
    // The values as read; a write brings them up to what it stored.
    Record &original() { return m_original; }
    const QVector<bool> &changed() const { return m_changed; }
    bool isModified() const { return m_modified; }

    // Stores the value as the field keeps it, and sets the fields that follow it if it changed.
    void setValue(int field, const QVariant &value);
    // Sets the follower field from its source as it stands now, as a change would.
    void updateFollower(int field);

private:
    void store(int field, const QVariant &value);
    void follow(const TableDefinition::Follower &follower);

    const TableDefinition *m_definition;
    FieldChanged m_fieldChanged;
    Told m_tell;
    Record m_values;
    Record m_original;
    QVector<bool> m_changed;
    bool m_modified = false;
    // The user was told that the current source value gives its follower nothing.
    bool m_told = false;
};
