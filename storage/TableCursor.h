#pragma once

#include "storage/CursorErrors.h"
#include "storage/EditBuffer.h"
#include "storage/GuardedWriter.h"
#include "storage/ListedRows.h"
#include "storage/PostOutcome.h"
#include "storage/TableDefinition.h"
#include "storage/TableEngine.h"

#include <QObject>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

// A handle on one table: the records in the table's order, one current record and a state.
// Field values are read and written through the current record. Only the record identifiers are
// read on open; field values are fetched in small blocks as records are visited or shown.
//
// A failure of the database layer is kept as the cursor's last error and emitted once as
// errorOccurred; the cursor keeps its state: a record being edited stays in edit or insert so
// that it can be corrected. A record that cannot be read is remembered as unreadable
// for as long as the cursor is open: it is reported once, shows no values and cannot be edited.
//
// Another copy of the program may write the same table. A post writes only the fields changed in
// this edit, and only if the stored values of those fields are still the ones read; if another
// copy changed one of them, or deleted the record, the conflict handler is asked whether to save
// anyway (as a new record if it was deleted) or to drop this edit and show the stored record.
class TableCursor : public QObject
{
    Q_OBJECT

public:
    enum State
    {
        Inactive,
        Browse,
        Edit,
        Insert
    };
    Q_ENUM(State)

    using PostOutcome = ::PostOutcome;
    // Answers a post that found the record changed or deleted by another copy: true writes this
    // edit anyway (over the other's change, or as a new record), false drops it and shows the
    // stored record. Without a handler the answer is no.
    using ConflictHandler = GuardedWriter::ConflictHandler;

    // tableName is a table's file name such as "TblChEmitido.db", matched without regard to case.
    explicit TableCursor(const QString &tableName, QObject *parent = nullptr);
    ~TableCursor() override;

    QString tableName() const { return m_tableName; }
    // The directory of the table; the database directory unless set otherwise.
    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &dir) { m_databaseName = dir; }
    // The table's layout; nullptr when the name is none of the system's tables.
    const TableDefinition *definition() const { return m_definition; }

    bool open();
    // Abandons a record still in edit or insert, then releases the table.
    void close();
    bool isActive() const { return m_state != Inactive; }
    State state() const { return m_state; }

    // Starts a new empty record before the current one.
    bool insert();
    // Starts a new empty record after the last one.
    bool append();
    // Browse becomes edit; on a table without records a new record is started as by insert.
    bool edit();
    void setConflictHandler(ConflictHandler handler) { m_conflictHandler = std::move(handler); }
    // Writes a record in edit or insert to the table in one committed transaction. False when
    // nothing was written: a failure, or an edit dropped because another copy changed the record
    // (the outcome then tells which).
    PostOutcome post();
    // Abandons the changes of a record in edit or insert.
    void cancel();
    // Deletes the current record (or abandons a record being inserted).
    bool remove();

    // Moving writes a record in edit or insert if any field was changed, else abandons it.
    // First and Last also read the table again if another cursor has written to it.
    bool first() { return goToEnd(false); }
    bool prior() { return step(-1); }
    bool next() { return step(1); }
    bool last() { return goToEnd(true); }
    bool moveTo(int row);
    // Makes the record identified by id the current one, with the table's order read afresh: a
    // record still being edited is written or abandoned first, as by any move. False when no
    // record has that id any more.
    bool moveToId(qint64 id);
    // Reads the table again if another cursor has written to it since this one last read it.
    bool refresh();

    int recordCount() const { return m_rows.count(); }
    // Position of the current record, from 0; -1 when there is none.
    int recNo() const { return m_row; }
    // The id of the current record; -1 when there is none or it is not written yet.
    qint64 currentId() const { return m_rows.idAt(m_row); }
    bool isEmpty() const { return recordCount() == 0; }
    // Set by first() and by prior() on the first record; eof by last() and next() on the last.
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isModified() const { return m_edit.isModified(); }

    int fieldIndex(const QString &field) const
    {
        return m_definition ? m_definition->indexOf(field) : -1;
    }
    const FieldDef &field(int index) const { return m_definition->fields().at(index); }
    QVariant value(int field) const { return m_edit.value(field); }
    QVariant value(const QString &field) const { return value(fieldIndex(field)); }
    // The value of a field of any record, for lists that show many records at once.
    QVariant valueAt(int row, int field) const { return fetch(row).value(field); }
    // The field as a floating-point number; the empty value reads as 0.
    double asFloat(const QString &field) const { return value(field).toDouble(); }
    // Writes a field of the current record, which must be in edit or insert. Text fields store the
    // empty text as the empty value and are cut to the field's size; dates carry no time.
    bool setValue(int field, const QVariant &value);
    bool setValue(const QString &field, const QVariant &value)
    {
        return setValue(fieldIndex(field), value);
    }
    // A change of a field that another follows (a check's amount, followed by its words) sets
    // that one too, as the table's definition says. updateFollower sets the follower of a
    // record in edit or insert from its source as it stands now, as a change would. The message
    // of a source value that gives the follower nothing is told once per change of the source.
    bool updateFollower(int field);
    // Every record's value of one field, in table order, read afresh from the table.
    QVariantList fieldValues(const QString &field);

    // Asks the controls still holding typed text to write it into the record (updatingRecord);
    // false when one of them refuses its text.
    bool writePendingEdits();

    // True when the record at row could not be read from the table.
    bool isUnreadable(int row) const { return m_rows.isUnreadable(row); }
    // The text of the last failure since the cursor was opened; empty when none.
    QString lastError() const { return m_errors.last(); }

signals:
    void stateChanged();
    // Another record became current, or the current record's values were reloaded.
    void currentChanged();
    void fieldChanged(int field);
    // Records were added, removed or read again.
    void recordsChanged();
    // Emitted before a record in edit or insert is written or left, so that a control still
    // holding typed text writes it to the field first. A control whose text is not a value of its
    // field sets *accepted to false, which stops the write or the move.
    void updatingRecord(bool *accepted);
    // Something the user is told about the record being edited that is no failure: an amount
    // that has no words.
    void messageOccurred(const QString &text);
    // A failure happened; text is also kept as lastError().
    void errorOccurred(const QString &text);

private:
    using Record = QVector<QVariant>;
    using Outcome = PostOutcome::Kind;

    bool fail(const QString &text);
    // Whether field of the current record can be written now; a failure told when not.
    bool checkEditing(int field);
    // Emits that the state and the current record changed, and the records too if records.
    void tellChanged(bool records);
    // Goes to the last record, or the first, with the table read again if it changed.
    bool goToEnd(bool last);
    // Goes by records forth (or back when negative), or sets eof (or bof) when there is none.
    bool step(int by);
    // Makes row, when there is one, the current record.
    bool makeCurrent(int row);
    bool checkActive();
    bool finishPending();
    // A connection the engine found lost is opened again before the next move, refresh or post,
    // and the statements are prepared on it.
    void reconnectIfLost();
    void setState(State state);
    void setCurrent(int row);
    void loadCurrent();
    Record fetch(int row) const;
    void dropEdit();
    // Forgets the current record, gone from the table, and shows the one now in its place.
    void dropCurrentRow();
    bool startInsert(int row);

    QString m_tableName;
    QString m_databaseName;
    ConflictHandler m_conflictHandler;
    const TableDefinition *m_definition = nullptr;
    std::unique_ptr<TableEngine> m_engine;
    GuardedWriter m_writer;
    mutable CursorErrors m_errors;
    ListedRows m_rows;
    State m_state = Inactive;
    int m_row = -1;
    bool m_bof = true;
    bool m_eof = true;
    EditBuffer m_edit;
};
