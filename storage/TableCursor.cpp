#include "storage/TableCursor.h"

#include "storage/DatabaseDirectory.h"

#include <algorithm>

TableCursor::TableCursor(const QString &tableName, QObject *parent)
    : QObject(parent), m_tableName(tableName), m_databaseName(DatabaseDirectory::path()),
      m_definition(TableDefinition::find(tableName)), m_engine(TableEngine::make()),
      m_writer(m_definition, m_engine.get()), m_records(m_definition),
      m_errors(tableName, m_engine.get(),
               [this](const QString &text) { emit errorOccurred(text); }),
      m_edit(
          m_definition, [this](int field) { emit fieldChanged(field); },
          [this](const QString &text) { emit messageOccurred(text); })
{
    // The rest of a table's order read after its first records: a failure is told, and an
    // order that came to another count is shown once the call that asked for it has ended.
    m_order.setLateReadHandler([this](const QSqlError &error) {
        if (error.isValid())
            m_errors.reportRead(error);
        else
            QMetaObject::invokeMethod(this, &TableCursor::recordsChanged, Qt::QueuedConnection);
    });
}

TableCursor::~TableCursor()
{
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
    m_order.open(m_engine.get(), m_definition->sqlName());
    m_records.prepare(*m_engine);
    m_errors.clear();
    m_state = Browse;
    if (!reloadIds()) {
        close();
        return false;
    }
    m_row = m_order.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_order.isEmpty();
    loadCurrent();
    tellChanged(true);
    return true;
}

void TableCursor::close()
{
    if (!isActive())
        return;
    m_state = Inactive;
    m_order.close();
    m_records.idsChanged();
    m_records.close();
    m_edit.clear();
    m_row = -1;
    m_insertRow = -1;
    m_bof = m_eof = true;
    m_engine->close();
    tellChanged(true);
}

bool TableCursor::reloadIds()
{
    const QSqlError error = m_order.reload();
    if (error.isValid()) {
        m_errors.reportRead(error);
        return false;
    }
    m_records.idsChanged();
    m_records.clear();
    return true;
}

void TableCursor::reconnectIfLost()
{
    if (!m_engine->isLost())
        return;
    // The statements of the lost connection cannot be freed on the new one: they go first.
    m_records.close();
    m_engine->reconnect();
    m_records.prepare(*m_engine);
}

bool TableCursor::refresh()
{
    if (!checkActive())
        return false;
    reconnectIfLost();
    if (m_state != Browse || !m_order.isStale())
        return true;
    const qint64 current = idAt(m_row);
    if (!reloadIds())
        return false;
    const int found = m_order.rowOf(current, m_row);
    m_row = found >= 0 ? found : qBound(m_order.isEmpty() ? -1 : 0, m_row, int(m_order.size()) - 1);
    loadCurrent();
    emit recordsChanged();
    emit currentChanged();
    return true;
}

int TableCursor::recordCount() const
{
    return m_order.size() + (m_state == Insert ? 1 : 0);
}

qint64 TableCursor::idAt(int row) const
{
    if (row < 0 || row >= recordCount())
        return -1;
    if (m_state == Insert) {
        if (row == m_insertRow)
            return -1;
        if (row > m_insertRow)
            return m_order.at(row - 1);
    }
    return m_order.at(row);
}

bool TableCursor::read(int row, Record *record) const
{
    const qint64 id = idAt(row);
    if (id < 0 || m_records.isUnreadable(id))
        return false;
    QVector<RecordCache::Failure> failures;
    const Record *found = m_records.find(
        row, id, [this](int r) { return idAt(r); }, recordCount(), &failures);
    m_errors.reportUnreadable(failures);
    if (!found)
        return false;
    *record = *found;
    return true;
}

TableCursor::Record TableCursor::fetch(int row) const
{
    if (row == m_row)
        return m_edit.values();
    Record record;
    read(row, &record);
    return record;
}

bool TableCursor::isUnreadable(int row) const
{
    const qint64 id = idAt(row);
    if (id < 0)
        return false;
    Record record;
    read(row, &record);
    return m_records.isUnreadable(id);
}

void TableCursor::loadCurrent()
{
    reconnectIfLost();
    Record record;
    if (m_row >= 0)
        read(m_row, &record);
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

void TableCursor::setCurrent(int row)
{
    m_row = row;
    m_edit.forgetTold();
    loadCurrent();
    emit currentChanged();
}

bool TableCursor::writePendingEdits()
{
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
    if (m_edit.isModified())
        return bool(post());
    cancel();
    return true;
}

bool TableCursor::first()
{
    if (!checkActive() || !finishPending() || !refresh())
        return false;
    setCurrent(m_order.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_order.isEmpty();
    return true;
}

bool TableCursor::last()
{
    if (!checkActive() || !finishPending() || !refresh())
        return false;
    setCurrent(m_order.size() - 1);
    m_bof = m_order.isEmpty();
    m_eof = true;
    return true;
}

bool TableCursor::step(int by)
{
    if (!checkActive() || !finishPending())
        return false;
    const int row = m_row + by;
    if (row >= 0 && row < m_order.size())
        makeCurrent(row);
    else if (by > 0)
        m_eof = true;
    else
        m_bof = true;
    return true;
}

bool TableCursor::makeCurrent(int row)
{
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
    const qint64 target = idAt(row);
    if (!finishPending())
        return false;
    return makeCurrent(m_order.rowOf(target, row));
}

bool TableCursor::moveToId(qint64 id)
{
    if (!checkActive() || !finishPending() || !refresh())
        return false;
    return makeCurrent(m_order.rowOf(id, m_row));
}

bool TableCursor::startInsert(int row)
{
    m_insertRow = row;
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
    return startInsert(std::max(m_row, 0));
}

bool TableCursor::append()
{
    if (!checkActive() || !finishPending())
        return false;
    return startInsert(m_order.size());
}

bool TableCursor::edit()
{
    if (!checkActive())
        return false;
    if (m_state != Browse)
        return true;
    if (m_order.isEmpty())
        return insert();
    if (isUnreadable(m_row))
        return fail(tr("O registro %1 da tabela %2 está danificado e não pode ser alterado. "
                       "Restaure uma cópia de segurança (Segurança > Restaurar Cópia…).")
                        .arg(m_row + 1)
                        .arg(m_tableName));
    setState(Edit);
    return true;
}

void TableCursor::dropEdit()
{
    m_records.forget(idAt(m_row));
    m_state = Browse;
    loadCurrent();
    tellChanged(false);
}

TableCursor::PostOutcome TableCursor::post()
{
    if (!checkActive())
        return {Outcome::Failed, m_errors.last(), {}};
    if (m_state == Browse)
        return {};
    if (!writePendingEdits())
        return {Outcome::Failed, QString(), {}};

    reconnectIfLost();
    const GuardedWriter::Result result =
        m_writer.post(m_edit.values(), m_edit.changed(), &m_edit.original(),
                      {m_state == Insert ? -1 : idAt(m_row), idAt(m_row - 1), idAt(m_row + 1),
                       int(m_order.size())},
                      m_conflictHandler);
    if (result.rewritten) {
        // Deleted by another copy and written anew: a new record in the same place.
        m_records.forget(idAt(m_row));
        m_order.remove(m_row);
        m_records.idsChanged();
        m_insertRow = m_row;
        m_state = Insert;
    }
    switch (result.outcome.kind) {
    case Outcome::Written:
        if (m_state == Insert) {
            m_order.insert(m_insertRow, result.insertedId);
            m_records.idsChanged();
            m_insertRow = -1;
        }
        m_state = Browse;
        m_records.forget(idAt(m_row));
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
    if (m_state == Insert) {
        const int row = m_insertRow;
        m_insertRow = -1;
        m_state = Browse;
        m_row = m_order.isEmpty() ? -1 : std::min<int>(row, m_order.size() - 1);
        loadCurrent();
        emit recordsChanged();
        emit stateChanged();
        emit currentChanged();
    } else if (m_state == Edit) {
        m_state = Browse;
        loadCurrent();
        emit stateChanged();
        emit currentChanged();
    }
}

bool TableCursor::remove()
{
    if (!checkActive())
        return false;
    if (m_state == Insert) {
        cancel();
        return true;
    }
    if (m_row < 0)
        return true;
    const QSqlError error = m_writer.remove(m_order.at(m_row));
    if (error.isValid()) {
        m_errors.reportSql(tr("Não foi possível excluir o registro da tabela %1: %2"), error);
        return false;
    }
    dropCurrentRow();
    return true;
}

void TableCursor::dropCurrentRow()
{
    m_records.forget(m_order.at(m_row));
    m_order.remove(m_row);
    m_records.idsChanged();
    m_state = Browse;
    m_row = std::min<int>(m_row, m_order.size() - 1);
    loadCurrent();
    tellChanged(true);
}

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
    const QSqlError error = m_order.fieldValues(field(index), &values);
    if (error.isValid()) {
        m_errors.reportRead(error);
        return {};
    }
    return values;
}
