/*
 * Moves through the records of one table and keeps the current one ready for editing, telling
 * listeners by signals. open() takes m_state from Inactive to Browse, edit(), insert() and
 * append() take it to Edit or Insert, and post(), cancel() or remove() bring it back. m_row is the
 * current place in the order held by m_rows, -1 when there is no record, and m_edit holds that
 * record's values. Moves to another record first settle a pending edit through finishPending().
 * Failures are reported through m_errors.
 */
#include "storage/TableCursor.h"

#include "storage/DatabaseDirectory.h"

#include <algorithm>

// An unknown table name leaves m_definition null; that is reported by open(), not here.
TableCursor::TableCursor(const QString &tableName, QObject *parent)
    : QObject(parent), m_tableName(tableName), m_databaseName(DatabaseDirectory::path()),
      m_definition(TableDefinition::find(tableName)), m_engine(TableEngine::make()),
      m_writer(m_definition, m_engine.get()),
      m_errors(tableName, m_engine.get(),
               [this](const QString &text) { emit errorOccurred(text); }),
      m_rows(m_definition, &m_errors),
      m_edit(
          m_definition, [this](int field) { emit fieldChanged(field); },
          [this](const QString &text) { emit messageOccurred(text); })
{
    // The rest of a table's order read after its first records: a failure is told, and an
    // order that came to another count is shown once the call that asked for it has ended.
    m_rows.order().setLateReadHandler([this](const QSqlError &error) {
        if (error.isValid())
            m_errors.reportRead(error);
        else
            QMetaObject::invokeMethod(this, &TableCursor::recordsChanged, Qt::QueuedConnection);
    });
}

TableCursor::~TableCursor()
{
    // close() emits signals, which must not reach listeners from an object being destroyed.
    blockSignals(true);
    close();
}

bool TableCursor::fail(const QString &text)
{
    m_errors.report(text);
    return false;
}

bool TableCursor::checkActive()
{
    if (isActive())
        return true;
    return fail(tr("A tabela %1 não está aberta.").arg(m_tableName));
}

bool TableCursor::open()
{
    if (isActive())
        return true;
    if (!m_definition)
        return fail(tr("A tabela %1 não existe.").arg(m_tableName));
    const QString error = m_engine->open(*m_definition, m_databaseName);
    if (!error.isEmpty())
        return fail(error);

    // Statements used again and again are prepared once.
    m_rows.open(m_engine.get(), m_definition->sqlName());
    m_errors.clear();
    // Set before the load, because close() does nothing on an inactive cursor and so could not
    // undo a failed reload().
    m_state = Browse;
    if (!m_rows.reload()) {
        close();
        return false;
    }
    // An empty table stands at -1 with both m_bof and m_eof set; any other starts at row 0 with
    // m_bof alone.
    m_row = m_rows.order().isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.order().isEmpty();
    loadCurrent();
    tellChanged(true);
    return true;
}

void TableCursor::close()
{
    if (!isActive())
        return;
    m_state = Inactive;
    // The rows let go of the engine before it is closed below.
    m_rows.close();
    m_edit.clear();
    m_row = -1;
    m_bof = m_eof = true;
    m_engine->close();
    tellChanged(true);
}

void TableCursor::reconnectIfLost()
{
    if (m_engine->isLost())
        m_rows.reconnect(m_engine.get());
}

bool TableCursor::refresh()
{
    if (!checkActive())
        return false;
    reconnectIfLost();
    // While a record is being edited the order is left alone, so that rows do not move under it;
    // this still counts as success.
    if (m_state != Browse || !m_rows.order().isStale())
        return true;
    // Rows can shift in the reload, so the record is found again by its id. If it is gone, the row
    // number is kept within range: row 9 with 7 records left becomes 6, and with none left -1.
    const qint64 current = m_rows.idAt(m_row);
    if (!m_rows.reload())
        return false;
    const int found = m_rows.order().rowOf(current, m_row);
    m_row = found >= 0
                ? found
                : qBound(m_rows.order().isEmpty() ? -1 : 0, m_row, int(m_rows.order().size()) - 1);
    loadCurrent();
    emit recordsChanged();
    emit currentChanged();
    return true;
}

TableCursor::Record TableCursor::fetch(int row) const
{
    // The current row comes from m_edit, so that values changed but not yet written are seen.
    if (row == m_row)
        return m_edit.values();
    Record record;
    m_rows.read(row, &record);
    return record;
}

void TableCursor::loadCurrent()
{
    reconnectIfLost();
    Record record;
    if (m_row >= 0)
        m_rows.read(m_row, &record);
    m_edit.load(record);
}

void TableCursor::tellChanged(bool records)
{
    if (records)
        emit recordsChanged();
    emit stateChanged();
    emit currentChanged();
}

void TableCursor::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

// Neither settles a pending edit nor sets m_bof and m_eof; the callers do both.
void TableCursor::setCurrent(int row)
{
    m_row = row;
    m_edit.forgetTold();
    loadCurrent();
    emit currentChanged();
}

bool TableCursor::writePendingEdits()
{
    // Listeners hand over their unfinished input during this signal and may set the flag to false
    // to refuse. With no listener it stays true.
    bool accepted = true;
    emit updatingRecord(&accepted);
    return accepted;
}

bool TableCursor::finishPending()
{
    if (m_state != Edit && m_state != Insert)
        return true;
    if (!writePendingEdits())
        return false;
    // A record with no change is cancelled rather than written, so an untouched insert simply
    // disappears.
    if (m_edit.isModified())
        return bool(post());
    cancel();
    return true;
}

bool TableCursor::goToEnd(bool last)
{
    // The edit is finished before refresh(), which reloads nothing while one is open.
    if (!checkActive() || !finishPending() || !refresh())
        return false;
    const bool empty = m_rows.order().isEmpty();
    setCurrent(last ? m_rows.order().size() - 1 : (empty ? -1 : 0));
    m_bof = !last || empty;
    m_eof = last || empty;
    return true;
}

bool TableCursor::step(int by)
{
    if (!checkActive() || !finishPending())
        return false;
    // Worked out after finishPending(), since cancelling an insert can change m_row. Stepping by 1
    // from row 4 of 5 gives 5, which is outside: the cursor stays at 4, m_eof is set and the
    // result is still true, so a loop must watch m_eof.
    const int row = m_row + by;
    if (row >= 0 && row < m_rows.order().size())
        makeCurrent(row);
    else if (by > 0)
        m_eof = true;
    else
        m_bof = true;
    return true;
}

bool TableCursor::makeCurrent(int row)
{
    // A negative row is how rowOf() tells that the id is not there; the cursor then stays where it
    // is.
    if (row < 0)
        return false;
    setCurrent(row);
    m_bof = m_eof = false;
    return true;
}

bool TableCursor::moveTo(int row)
{
    if (!checkActive() || row < 0 || row >= recordCount())
        return false;
    if (row == m_row)
        return true;
    // Finishing the edit can shift the rows, so the target is remembered by id: row 5 becomes row
    // 4 when an untouched insert above it is cancelled.
    const qint64 target = m_rows.idAt(row);
    if (!finishPending())
        return false;
    return makeCurrent(m_rows.order().rowOf(target, row));
}

bool TableCursor::moveToId(qint64 id)
{
    if (!checkActive() || !finishPending() || !refresh())
        return false;
    return makeCurrent(m_rows.order().rowOf(id, m_row));
}

// Only m_rows and m_edit learn of the new record; the table is not written before post().
bool TableCursor::startInsert(int row)
{
    m_rows.startInsert(row);
    m_row = row;
    m_edit.load();
    m_edit.forgetTold();
    m_bof = m_eof = false;
    m_state = Insert;
    tellChanged(true);
    return true;
}

bool TableCursor::insert()
{
    if (!checkActive() || !finishPending())
        return false;
    // The new record goes in at the current row; an empty table, where m_row is -1, takes it at 0.
    return startInsert(std::max(m_row, 0));
}

bool TableCursor::append()
{
    if (!checkActive() || !finishPending())
        return false;
    return startInsert(m_rows.order().size());
}

bool TableCursor::edit()
{
    if (!checkActive())
        return false;
    if (m_state != Browse)
        return true;
    // With no record to change, editing an empty table starts an insert, so the state becomes
    // Insert, not Edit.
    if (m_rows.order().isEmpty())
        return insert();
    if (m_rows.isUnreadable(m_row))
        return fail(tr("O registro %1 da tabela %2 está danificado e não pode ser alterado. "
                       "Restaure uma cópia de segurança (Segurança > Restaurar Cópia…).")
                        .arg(m_row + 1)
                        .arg(m_tableName));
    setState(Edit);
    return true;
}

void TableCursor::dropEdit()
{
    // The row is forgotten first, so that loadCurrent() reads what the table holds now.
    m_rows.forget(m_row);
    m_state = Browse;
    loadCurrent();
    tellChanged(false);
}

// Writes the pending record and settles the state by what the writer found. A failure leaves the
// state and the values as they are, so the user can correct them and post again; a record changed
// or deleted elsewhere ends the edit. In Browse there is nothing to write, which is success.
TableCursor::PostOutcome TableCursor::post()
{
    if (!checkActive())
        return {Outcome::Failed, m_errors.last(), {}};
    if (m_state == Browse)
        return {};
    // The text stays empty, as the refusal came from a listener and not from the table.
    if (!writePendingEdits())
        return {Outcome::Failed, QString(), {}};

    reconnectIfLost();
    // An insert has no id yet and passes -1; the neighbours' ids and the count go along with it.
    const GuardedWriter::Result result =
        m_writer.post(m_edit.values(), m_edit.changed(), &m_edit.original(),
                      {m_state == Insert ? -1 : m_rows.idAt(m_row), m_rows.idAt(m_row - 1),
                       m_rows.idAt(m_row + 1), int(m_rows.order().size())},
                      m_conflictHandler);
    if (result.rewritten) {
        // Deleted by another copy and written anew: a new record in the same place.
        m_rows.removeRow(m_row);
        // The old row is swapped for an insert at the same place, so that the Written case below
        // gives it its new id.
        m_rows.startInsert(m_row);
        m_state = Insert;
    }
    switch (result.outcome.kind) {
    case Outcome::Written:
        if (m_state == Insert)
            m_rows.inserted(result.insertedId);
        m_state = Browse;
        // Read again from the table, so that m_edit holds the record as stored.
        m_rows.forget(m_row);
        loadCurrent();
        emit stateChanged();
        emit currentChanged();
        return {};
    case Outcome::Failed:
        return {Outcome::Failed,
                m_errors.reportSql(tr("Não foi possível gravar o registro na tabela %1: %2"),
                                   result.error),
                {}};
    case Outcome::ChangedElsewhere:
        dropEdit();
        break;
    case Outcome::DeletedElsewhere:
        dropCurrentRow();
        break;
    }
    return result.outcome;
}

void TableCursor::cancel()
{
    if (m_state != Insert && m_state != Edit)
        return;
    const bool inserting = m_state == Insert;
    if (inserting) {
        // The row is asked for before endInsert() ends the insert. Cancelling an append to 5
        // records goes from row 5 to 4; in an empty table it goes to -1.
        const int row = m_rows.insertRow();
        m_rows.endInsert();
        m_row = m_rows.order().isEmpty() ? -1 : std::min<int>(row, m_rows.order().size() - 1);
    }
    m_state = Browse;
    loadCurrent();
    tellChanged(inserting);
}

bool TableCursor::remove()
{
    if (!checkActive())
        return false;
    // A record not yet posted is not in the table, so cancelling it is all there is to remove.
    if (m_state == Insert) {
        cancel();
        return true;
    }
    if (m_row < 0)
        return true;
    const QSqlError error = m_writer.remove(m_rows.order().at(m_row));
    if (error.isValid()) {
        m_errors.reportSql(tr("Não foi possível excluir o registro da tabela %1: %2"), error);
        return false;
    }
    dropCurrentRow();
    return true;
}

void TableCursor::dropCurrentRow()
{
    m_rows.removeRow(m_row);
    m_state = Browse;
    // The next record moves up into the same row. Removing row 4 of 5 goes back to 3, and removing
    // the only record gives -1.
    m_row = std::min<int>(m_row, m_rows.order().size() - 1);
    loadCurrent();
    tellChanged(true);
}

// Guards the calls that change a field: the cursor must be open, the field must exist, and edit(),
// insert() or append() must have come first, as setValue() does not start an edit itself.
bool TableCursor::checkEditing(int field)
{
    if (!checkActive())
        return false;
    if (field < 0 || field >= m_edit.size())
        return fail(tr("A tabela %1 não tem esse campo.").arg(m_tableName));
    if (m_state != Edit && m_state != Insert)
        return fail(tr("A tabela %1 não está em edição nem em inclusão.").arg(m_tableName));
    return true;
}

bool TableCursor::setValue(int field, const QVariant &value)
{
    if (!checkEditing(field))
        return false;
    m_edit.setValue(field, value);
    return true;
}

bool TableCursor::updateFollower(int field)
{
    if (!checkEditing(field))
        return false;
    m_edit.updateFollower(field);
    return true;
}

QVariantList TableCursor::fieldValues(const QString &fieldName)
{
    const int index = fieldIndex(fieldName);
    QVariantList values;
    if (index < 0 || !refresh())
        return {};
    const QSqlError error = m_rows.order().fieldValues(field(index), &values);
    // Values read before the failure are dropped, so the caller never gets part of a column. An
    // empty list can thus also mean a failure, which has been reported.
    if (error.isValid()) {
        m_errors.reportRead(error);
        return {};
    }
    return values;
}
