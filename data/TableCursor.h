#pragma once

#include "TableDefinition.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

// A handle on one table: the records in the table's order, one current record and a state.
// Field values are read and written through the current record. Only the record identifiers are
// read on open; field values are fetched in small blocks as records are visited or shown.
//
// Every failure of the database layer goes to Notifier::error once, and the cursor keeps its
// state: a record being edited stays in edit or insert so that it can be corrected.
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
    // Writes a record in edit or insert to the table in one committed transaction.
    bool post();
    // Abandons the changes of a record in edit or insert.
    void cancel();
    // Deletes the current record (or abandons a record being inserted).
    bool remove();

    // Moving writes a record in edit or insert if any field was changed, else abandons it.
    // First and Last also read the table again if another cursor has written to it.
    bool first();
    bool prior();
    bool next();
    bool last();
    bool moveTo(int row);
    // Reads the table again if another cursor has written to it since this one last read it.
    bool refresh();

    int recordCount() const;
    // Position of the current record, from 0; -1 when there is none.
    int recNo() const { return m_row; }
    bool isEmpty() const { return recordCount() == 0; }
    // Set by first() and by prior() on the first record; eof by last() and next() on the last.
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isModified() const { return m_modified; }

    int fieldIndex(const QString &field) const;
    const FieldDef &field(int index) const;
    QVariant value(int field) const;
    QVariant value(const QString &field) const;
    // The value of a field of any record, for lists that show many records at once.
    QVariant valueAt(int row, int field) const;
    // The field as a floating-point number; the empty value reads as 0.
    double asFloat(const QString &field) const;
    // Writes a field of the current record, which must be in edit or insert. Text fields store the
    // empty text as the empty value and are cut to the field's size; dates carry no time.
    bool setValue(int field, const QVariant &value);
    bool setValue(const QString &field, const QVariant &value);
    // Every record's value of one field, in table order, read afresh from the table.
    QVariantList fieldValues(const QString &field);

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

private:
    using Record = QVector<QVariant>;

    bool fail(const QString &text);
    bool checkActive();
    bool writePendingEdits();
    bool finishPending();
    bool reloadIds();
    qint64 dataVersion();
    void setState(State state);
    void setCurrent(int row);
    void loadCurrent();
    qint64 idAt(int row) const;
    Record fetch(int row) const;
    double orderOf(qint64 id);
    bool renumber();
    bool startInsert(int row);
    QVariant normalized(const FieldDef &field, const QVariant &value) const;
    QString columnList() const;

    QString m_tableName;
    QString m_databaseName;
    const TableDefinition *m_definition = nullptr;
    QString m_connection;
    QSqlDatabase m_db;
    QSqlQuery m_versionQuery;
    State m_state = Inactive;
    QVector<qint64> m_ids;
    qint64 m_dataVersion = -1;
    int m_row = -1;
    int m_insertRow = -1;
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    Record m_buffer;
    mutable QHash<qint64, Record> m_cache;
};
