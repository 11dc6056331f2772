#include "storage/TableCursor.h"

#include "core/Money.h"
#include "storage/DatabaseDirectory.h"
#include "storage/ValueCodec.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Records fetched together when one of them is needed, and how many stay cached. A walk that
// goes on from the records read last fetches several blocks at once.
constexpr int BlockSize = 64;
constexpr int WalkBlocks = 4;
constexpr int CacheLimit = 1024;

} // namespace

TableCursor::TableCursor(const QString &tableName, QObject *parent)
    : QObject(parent), m_tableName(tableName), m_databaseName(DatabaseDirectory::path()),
      m_definition(TableDefinition::find(tableName)), m_writer(m_definition, &m_connection)
{
}

TableCursor::~TableCursor()
{
    blockSignals(true);
    close();
}

void TableCursor::report(const QString &text) const
{
    m_lastError = text;
    emit const_cast<TableCursor *>(this)->errorOccurred(text);
}

void TableCursor::reportDamage(const QString &text) const
{
    // However many cursors read a damaged table, the user is told once while the program runs.
    static QSet<QString> told;
    m_lastError = text + tr("\r\nRestaure uma cópia de segurança (Segurança > Restaurar Cópia…).");
    const QString file =
        QFileInfo(DatabaseDirectory::tableFile(m_databaseName, m_tableName)).absoluteFilePath();
    if (!told.contains(file)) {
        told.insert(file);
        emit const_cast<TableCursor *>(this)->errorOccurred(m_lastError);
    }
}

bool TableCursor::fail(const QString &text)
{
    report(text);
    return false;
}

QString TableCursor::reportSql(const QString &failure, const QSqlError &error) const
{
    if (SqlConnection::isDamage(error))
        reportDamage(tr("A tabela %1 está danificada: %2").arg(m_tableName, error.text()));
    else
        report(failure.arg(m_tableName, SqlConnection::errorText(error)));
    return m_lastError;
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
    const QString file = DatabaseDirectory::tableFile(m_databaseName, m_tableName);
    const QString shown = QDir::toNativeSeparators(file);
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        return fail(tr("A tabela %1 não foi encontrada.").arg(shown));
    const QString other = DatabaseDirectory::whatIsAt(file);
    if (!other.isEmpty())
        return fail(
            tr("Não foi possível abrir a tabela %1: no seu lugar há %2.").arg(shown, other));

    // Reading the layout only reads the file: a file that is not ours is left as it was.
    QString error;
    if (!m_connection.open(file, SqlConnection::Mode::ReadWrite))
        error = SqlConnection::errorText(m_connection.lastError());
    else
        error = m_definition->layoutError(m_connection.database());
    if (!error.isEmpty()) {
        m_connection.close();
        return fail(tr("Não foi possível abrir a tabela %1: %2").arg(shown, error));
    }

    // Statements used again and again are prepared once.
    const QString select = QString("SELECT _id, %1 FROM \"%2\" WHERE ")
                               .arg(m_definition->columnList(), m_definition->sqlName());
    m_versionQuery = QSqlQuery(m_connection.database());
    m_versionQuery.setForwardOnly(true);
    m_versionQuery.prepare(QStringLiteral("PRAGMA data_version"));
    m_rangeQuery = QSqlQuery(m_connection.database());
    m_rangeQuery.setForwardOnly(true);
    m_rangeQuery.prepare(select + QStringLiteral("_id BETWEEN ? AND ?"));
    m_listQuery = QSqlQuery(m_connection.database());
    m_listQuery.setForwardOnly(true);
    m_listQuery.prepare(select +
                        QString("_id IN (%1)").arg(SqlConnection::placeholders(BlockSize)));
    m_snapshot = IdSnapshot::forFile(file);
    m_lastError.clear();
    m_cache.reserve(CacheLimit + BlockSize * WalkBlocks);
    m_state = Browse;
    if (!reloadIds()) {
        close();
        return false;
    }
    m_row = m_ids.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_ids.isEmpty();
    loadCurrent();
    emit recordsChanged();
    emit stateChanged();
    emit currentChanged();
    return true;
}

void TableCursor::close()
{
    if (!isActive())
        return;
    m_state = Inactive;
    m_ids.clear();
    idsChanged();
    m_cache.clear();
    m_spare.clear();
    m_unreadable.clear();
    m_buffer.clear();
    m_original.clear();
    m_changed.clear();
    m_row = -1;
    m_insertRow = -1;
    m_modified = false;
    m_bof = m_eof = true;
    m_versionQuery = QSqlQuery();
    m_rangeQuery = QSqlQuery();
    m_listQuery = QSqlQuery();
    m_snapshot.reset();
    m_connection.close();
    emit recordsChanged();
    emit stateChanged();
    emit currentChanged();
}

qint64 TableCursor::dataVersion()
{
    qint64 version = -1;
    if (m_versionQuery.exec() && m_versionQuery.next())
        version = m_versionQuery.value(0).toLongLong();
    m_versionQuery.finish();
    return version;
}

bool TableCursor::reloadIds()
{
    const qint64 version = dataVersion();
    // Ids another cursor read while the table stayed as it is now are taken as they are; a large
    // table's order not read yet is read in slices side by side.
    qint64 shared = m_snapshot->version();
    if (!m_snapshot->idsAt(shared, &m_ids) &&
        m_snapshot->readAhead(m_definition->sqlName(), IdSnapshot::Slicing::LargeOnly))
        shared = m_snapshot->version();
    if (m_snapshot->idsAt(shared, &m_ids)) {
        idsChanged();
        m_cache.clear();
        m_dataVersion = version;
        return true;
    }
    const QSqlError error =
        IdSnapshot::read(m_connection.database(), m_definition->sqlName(), &m_ids);
    if (error.isValid()) {
        reportSql(tr("Não foi possível ler a tabela %1: %2"), error);
        return false;
    }
    idsChanged();
    m_cache.clear();
    m_dataVersion = version;
    // Shared only if nobody committed while they were read.
    if (shared >= 0 && m_snapshot->version() == shared)
        m_snapshot->store(shared, m_ids);
    return true;
}

bool TableCursor::refresh()
{
    if (!checkActive())
        return false;
    if (m_state != Browse || dataVersion() == m_dataVersion)
        return true;
    const qint64 current = idAt(m_row);
    if (!reloadIds())
        return false;
    const int found = rowOf(current);
    m_row = found >= 0 ? found : qBound(m_ids.isEmpty() ? -1 : 0, m_row, int(m_ids.size()) - 1);
    loadCurrent();
    emit recordsChanged();
    emit currentChanged();
    return true;
}

int TableCursor::recordCount() const
{
    return m_ids.size() + (m_state == Insert ? 1 : 0);
}

qint64 TableCursor::idAt(int row) const
{
    if (row < 0 || row >= recordCount())
        return -1;
    if (m_state == Insert) {
        if (row == m_insertRow)
            return -1;
        if (row > m_insertRow)
            return m_ids.at(row - 1);
    }
    return m_ids.at(row);
}

int TableCursor::rowOf(qint64 id) const
{
    if (m_rowOf.isEmpty()) {
        m_rowOf.reserve(m_ids.size());
        for (int row = 0; row < m_ids.size(); ++row)
            m_rowOf.insert(m_ids.at(row), row);
    }
    return m_rowOf.value(id, -1);
}

void TableCursor::idsChanged()
{
    m_rowOf.clear();
    m_walkedTo = -1;
}

bool TableCursor::cacheRows(QSqlQuery &query) const
{
    const QList<FieldDef> &fields = m_definition->fields();
    while (query.next()) {
        Record record = m_spare.isEmpty() ? Record(fields.size()) : m_spare.takeLast();
        for (int i = 0; i < fields.size(); ++i)
            record[i] = ValueCodec::fromSql(fields.at(i), query.value(i + 1));
        m_cache.insert(query.value(0).toLongLong(), std::move(record));
    }
    const bool ok = !query.lastError().isValid();
    query.finish();
    return ok;
}

bool TableCursor::readRange(qint64 from, qint64 to) const
{
    m_rangeQuery.bindValue(0, from);
    m_rangeQuery.bindValue(1, to);
    return m_rangeQuery.exec() && cacheRows(m_rangeQuery);
}

void TableCursor::readBlock(int row) const
{
    const int start = row - row % BlockSize;
    const int blocks = start == m_walkedTo ? WalkBlocks : 1;
    const int end = std::min(start + BlockSize * blocks, recordCount());
    m_walkedTo = end;
    QVector<QPair<int, qint64>> wanted;
    for (int r = start; r < end; ++r) {
        const qint64 id = idAt(r);
        if (id >= 0 && !m_cache.contains(id) && !m_unreadable.contains(id))
            wanted.append({r, id});
    }
    if (wanted.isEmpty())
        return;
    // A walk leaves the records it has gone past; the next ones read are written over them, so
    // that each value's memory is given back as a new one is taken, instead of piling up until
    // the cache is full.
    if (blocks == WalkBlocks) {
        for (int r = std::max(0, start - BlockSize * WalkBlocks); r < start; ++r) {
            const auto passed = m_cache.find(idAt(r));
            if (passed != m_cache.end()) {
                m_spare.append(std::move(*passed));
                m_cache.erase(passed);
            }
        }
    }
    if (m_cache.size() + wanted.size() > CacheLimit)
        m_cache.clear();

    bool run = true;
    for (int i = 1; i < wanted.size() && run; ++i)
        run = wanted.at(i).second == wanted.first().second + i;
    bool ok;
    if (run) {
        ok = readRange(wanted.first().second, wanted.last().second);
    } else {
        ok = true;
        for (int from = 0; from < wanted.size() && ok; from += BlockSize) {
            for (int i = 0; i < BlockSize; ++i)
                m_listQuery.bindValue(i, wanted.value(from + i, wanted.at(from)).second);
            ok = m_listQuery.exec() && cacheRows(m_listQuery);
        }
    }
    if (ok)
        return;

    // Something in the block could not be read: read the rest one by one, so that intact records
    // are shown, and remember the ones that fail.
    for (const auto &[r, id] : wanted) {
        if (m_cache.contains(id) || readRange(id, id))
            continue;
        const QSqlError error = m_rangeQuery.lastError();
        if (!SqlConnection::isDamage(error)) {
            reportSql(tr("Não foi possível ler a tabela %1: %2"), error);
            return;
        }
        m_unreadable.insert(id);
        reportDamage(tr("A tabela %1 está danificada: o registro %2 não pode ser lido (%3).")
                         .arg(m_tableName)
                         .arg(r + 1)
                         .arg(error.text()));
    }
}

bool TableCursor::read(int row, Record *record) const
{
    const qint64 id = idAt(row);
    if (id < 0 || m_unreadable.contains(id))
        return false;
    auto cached = m_cache.constFind(id);
    if (cached == m_cache.constEnd()) {
        readBlock(row);
        cached = m_cache.constFind(id);
        if (cached == m_cache.constEnd())
            return false;
    }
    *record = *cached;
    return true;
}

TableCursor::Record TableCursor::fetch(int row) const
{
    if (row == m_row)
        return m_buffer;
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
    return m_unreadable.contains(id);
}

void TableCursor::loadCurrent()
{
    const int count = m_definition->fields().size();
    if (m_row < 0 || !read(m_row, &m_original))
        m_original = Record(count);
    m_buffer = m_original;
    m_changed.fill(false, count);
    m_modified = false;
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
    m_followerTold = false;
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
    if (m_modified)
        return bool(post());
    cancel();
    return true;
}

bool TableCursor::first()
{
    if (!checkActive() || !finishPending() || !refresh())
        return false;
    setCurrent(m_ids.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_ids.isEmpty();
    return true;
}

bool TableCursor::last()
{
    if (!checkActive() || !finishPending() || !refresh())
        return false;
    setCurrent(m_ids.size() - 1);
    m_bof = m_ids.isEmpty();
    m_eof = true;
    return true;
}

bool TableCursor::next()
{
    if (!checkActive() || !finishPending())
        return false;
    if (m_row + 1 < m_ids.size()) {
        setCurrent(m_row + 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
    return true;
}

bool TableCursor::prior()
{
    if (!checkActive() || !finishPending())
        return false;
    if (m_row > 0) {
        setCurrent(m_row - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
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
    const int found = rowOf(target);
    if (found < 0)
        return false;
    setCurrent(found);
    m_bof = m_eof = false;
    return true;
}

bool TableCursor::moveToId(qint64 id)
{
    if (!checkActive() || !finishPending() || !refresh())
        return false;
    const int found = rowOf(id);
    if (found < 0)
        return false;
    setCurrent(found);
    m_bof = m_eof = false;
    return true;
}

bool TableCursor::startInsert(int row)
{
    m_insertRow = row;
    m_row = row;
    const int count = m_definition->fields().size();
    m_buffer = Record(count);
    m_original = Record(count);
    m_changed.fill(false, count);
    m_modified = false;
    m_followerTold = false;
    m_bof = m_eof = false;
    m_state = Insert;
    emit recordsChanged();
    emit stateChanged();
    emit currentChanged();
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
    return startInsert(m_ids.size());
}

bool TableCursor::edit()
{
    if (!checkActive())
        return false;
    if (m_state != Browse)
        return true;
    if (m_ids.isEmpty())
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
    m_cache.remove(idAt(m_row));
    m_state = Browse;
    loadCurrent();
    emit stateChanged();
    emit currentChanged();
}

TableCursor::PostOutcome TableCursor::post()
{
    const QString failure = tr("Não foi possível gravar o registro na tabela %1: %2");
    const auto failed = [this, &failure](const QSqlError &error) {
        return PostOutcome{Outcome::Failed, reportSql(failure, error), {}};
    };
    if (!checkActive())
        return {Outcome::Failed, m_lastError, {}};
    if (m_state == Browse)
        return {};
    if (!writePendingEdits())
        return {Outcome::Failed, QString(), {}};

    for (;;) {
        QSqlError error;
        // A writer's transaction from the start, so a busy table is waited for.
        if (!m_writer.exec(QStringLiteral("BEGIN IMMEDIATE"), &error))
            return failed(error);
        QStringList changedFields;
        qint64 insertedId = -1;
        Outcome outcome = m_state == Insert ? m_writer.insert(m_buffer, idAt(m_insertRow - 1),
                                                              idAt(m_insertRow + 1), m_ids.size(),
                                                              &insertedId, &error)
                                            : m_writer.update(idAt(m_row), m_buffer, m_changed,
                                                              &m_original, &changedFields, &error);
        if (outcome == Outcome::Written && !m_writer.exec(QStringLiteral("COMMIT"), &error))
            outcome = Outcome::Failed;
        if (outcome != Outcome::Written) {
            QSqlError ignored;
            m_writer.exec(QStringLiteral("ROLLBACK"), &ignored);
        }

        switch (outcome) {
        case Outcome::Written:
            if (m_state == Insert) {
                m_ids.insert(m_insertRow, insertedId);
                idsChanged();
                m_insertRow = -1;
            }
            m_state = Browse;
            m_cache.remove(idAt(m_row));
            loadCurrent();
            emit stateChanged();
            emit currentChanged();
            return {};
        case Outcome::Failed:
            return failed(error);
        case Outcome::ChangedElsewhere: {
            const PostOutcome changed{outcome, QString(), changedFields};
            if (m_conflictHandler && m_conflictHandler(changed))
                continue;
            dropEdit();
            return changed;
        }
        case Outcome::DeletedElsewhere:
            if (!m_conflictHandler || !m_conflictHandler({outcome, QString(), {}})) {
                dropCurrentRow();
                return {outcome, QString(), {}};
            }
            // Every field is written, in the same place among the records.
            m_cache.remove(idAt(m_row));
            m_ids.remove(m_row);
            idsChanged();
            m_insertRow = m_row;
            m_state = Insert;
            continue;
        }
    }
}

void TableCursor::cancel()
{
    if (m_state == Insert) {
        const int row = m_insertRow;
        m_insertRow = -1;
        m_state = Browse;
        m_row = m_ids.isEmpty() ? -1 : std::min<int>(row, m_ids.size() - 1);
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
    const qint64 id = m_ids.at(m_row);
    QSqlQuery query(m_connection.database());
    query.prepare(QString("DELETE FROM \"%1\" WHERE _id = ?").arg(m_definition->sqlName()));
    query.addBindValue(id);
    if (!query.exec()) {
        reportSql(tr("Não foi possível excluir o registro da tabela %1: %2"), query.lastError());
        return false;
    }
    dropCurrentRow();
    return true;
}

void TableCursor::dropCurrentRow()
{
    m_cache.remove(m_ids.at(m_row));
    m_ids.remove(m_row);
    idsChanged();
    m_state = Browse;
    m_row = std::min<int>(m_row, m_ids.size() - 1);
    loadCurrent();
    emit recordsChanged();
    emit stateChanged();
    emit currentChanged();
}

int TableCursor::fieldIndex(const QString &field) const
{
    return m_definition ? m_definition->indexOf(field) : -1;
}

const FieldDef &TableCursor::field(int index) const
{
    return m_definition->fields().at(index);
}

QVariant TableCursor::value(int field) const
{
    return m_buffer.value(field);
}

QVariant TableCursor::value(const QString &field) const
{
    return value(fieldIndex(field));
}

QVariant TableCursor::valueAt(int row, int field) const
{
    return fetch(row).value(field);
}

double TableCursor::asFloat(const QString &field) const
{
    return value(field).toDouble();
}

bool TableCursor::setValue(int field, const QVariant &value)
{
    if (!checkActive())
        return false;
    if (field < 0 || field >= m_buffer.size())
        return fail(tr("A tabela %1 não tem esse campo.").arg(m_tableName));
    if (m_state != Edit && m_state != Insert)
        return fail(tr("A tabela %1 não está em edição nem em inclusão.").arg(m_tableName));
    const QVariant before = m_buffer.at(field);
    store(field, value);
    if (!ValueCodec::sameStored(before, m_buffer.at(field))) {
        for (const TableDefinition::Follower &follower : m_definition->followers()) {
            if (follower.source == field) {
                m_followerTold = false;
                follow(follower);
            }
        }
    }
    return true;
}

void TableCursor::store(int field, const QVariant &value)
{
    m_buffer[field] = ValueCodec::normalized(m_definition->fields().at(field), value);
    m_changed[field] = true;
    m_modified = true;
    emit fieldChanged(field);
}

void TableCursor::follow(const TableDefinition::Follower &follower)
{
    const std::optional<QVariant> value = follower.valueFor(m_buffer.at(follower.source));
    if (!value && !std::exchange(m_followerTold, true))
        emit messageOccurred(follower.message);
    store(follower.target, value.value_or(QVariant()));
}

bool TableCursor::updateFollower(int field)
{
    if (!checkActive())
        return false;
    if (m_state != Edit && m_state != Insert)
        return fail(tr("A tabela %1 não está em edição nem em inclusão.").arg(m_tableName));
    for (const TableDefinition::Follower &follower : m_definition->followers()) {
        if (follower.target == field)
            follow(follower);
    }
    return true;
}

bool TableCursor::setValue(const QString &field, const QVariant &value)
{
    return setValue(fieldIndex(field), value);
}

QVariantList TableCursor::fieldValues(const QString &fieldName)
{
    const int index = fieldIndex(fieldName);
    if (index < 0 || !refresh())
        return {};
    QSqlQuery query(m_connection.database());
    query.setForwardOnly(true);
    if (!query.exec(QString("SELECT \"%1\" FROM \"%2\" ORDER BY _ordem, _id")
                        .arg(field(index).name, m_definition->sqlName()))) {
        reportSql(tr("Não foi possível ler a tabela %1: %2"), query.lastError());
        return {};
    }
    QVariantList values;
    while (query.next())
        values.append(ValueCodec::fromSql(field(index), query.value(0)));
    return values;
}
