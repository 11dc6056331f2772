/*
 * Moves through one SQLite table record by record and edits it, holding in memory the ordered list
 * of ids and a cache of records read in blocks. A row number is an index into that list; while a
 * new record is being entered, it takes up one extra row at m_insertRow. The current record is
 * copied into m_buffer, which setValue changes, post writes and cancel reloads. Moves first settle
 * a pending edit through finishPending, and refresh rereads the ids when another connection has
 * committed.
 */
#include "TableCursor.h"

#include "DatabaseDirectory.h"
#include "Notifier.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

namespace {

// Records fetched together when one of them is needed, and how many stay cached.
constexpr int BlockSize = 64;
// The size is checked before a block is added, so the cache can pass this limit by a block before
// it is emptied.
constexpr int CacheLimit = 4096;

QString errorText(const QSqlError &error)
{
    // 5 and 6 are SQLite's "busy" and "locked": another program holds the table.
    if (error.nativeErrorCode() == QLatin1String("5") ||
        error.nativeErrorCode() == QLatin1String("6"))
        return QObject::tr("a tabela está em uso por outro programa (%1); tente novamente.")
            .arg(error.text());
    return error.text();
}

// Dates are stored as ISO text such as 2026-02-01, which fromSql parses back. An invalid value
// passes through and is bound as NULL.
QVariant toSql(const FieldDef &field, const QVariant &value)
{
    if (field.type == FieldDef::Type::Date && value.isValid())
        return value.toDate().toString(Qt::ISODate);
    return value;
}

QVariant fromSql(const FieldDef &field, const QVariant &value)
{
    if (value.isNull())
        return QVariant();
    switch (field.type) {
    case FieldDef::Type::Integer:
        return value.toInt();
    case FieldDef::Type::Currency:
        return value.toDouble();
    case FieldDef::Type::Date: {
        // Stored text that is not an ISO date is read as an empty field.
        const QDate date = QDate::fromString(value.toString(), Qt::ISODate);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case FieldDef::Type::String:
    case FieldDef::Type::Memo:
        break;
    }
    return value.toString();
}

} // namespace

// Nothing is opened yet, and an unknown table name leaves m_definition null until open reports it.
// The unique connection name gives each cursor its own connection, even for the same table,
// because Qt finds connections by name.
TableCursor::TableCursor(const QString &tableName, QObject *parent)
    : QObject(parent), m_tableName(tableName), m_databaseName(DatabaseDirectory::path()),
      m_definition(TableDefinition::find(tableName)),
      m_connection(QStringLiteral("TableCursor-") + QUuid::createUuid().toString())
{
}

TableCursor::~TableCursor()
{
    // close emits signals, and listeners must not call back into a cursor that is being destroyed.
    blockSignals(true);
    close();
}

bool TableCursor::fail(const QString &text)
{
    Notifier::error(text);
    return false;
}

bool TableCursor::checkActive()
{
    if (isActive())
        return true;
    return fail(tr("A tabela %1 não está aberta.").arg(m_tableName));
}

QString TableCursor::columnList() const
{
    QStringList columns;
    for (const FieldDef &field : m_definition->fields())
        columns << QString("\"%1\"").arg(field.name);
    return columns.join(", ");
}

bool TableCursor::open()
{
    if (isActive())
        return true;
    if (!m_definition)
        return fail(tr("A tabela %1 não existe.").arg(m_tableName));
    const QString file = DatabaseDirectory::tableFile(m_databaseName, m_tableName);
    const QString shown = QDir::toNativeSeparators(file);
    // Opening must never create a file: SQLite would make an empty database of a missing path.
    if (!QFileInfo(file).isFile())
        return fail(tr("A tabela %1 não foi encontrada.").arg(shown));

    QString error;
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(file);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!m_db.open()) {
        error = errorText(m_db.lastError());
    } else {
        // Reading the layout only reads the file: a file that is not ours is left as it was.
        QSqlQuery query(m_db);
        // SQLite does not look at the content of a file until the first query, so a file that is
        // no database fails here and not at m_db.open().
        if (!query.exec(QString("PRAGMA table_info(\"%1\")").arg(m_definition->sqlName()))) {
            error = errorText(query.lastError());
        } else {
            QSet<QString> columns;
            while (query.next())
                columns.insert(query.value(1).toString().toLower());
            QStringList wanted = {"_id", "_ordem"};
            for (const FieldDef &field : m_definition->fields())
                wanted << field.name.toLower();
            // table_info returns no rows for a table that does not exist, so a database without
            // our table already fails at "_id". Extra columns do no harm.
            for (const QString &column : wanted) {
                if (!columns.contains(column)) {
                    error = tr("o arquivo não é uma tabela de cheques ou bancos.");
                    break;
                }
            }
        }
    }
    if (!error.isEmpty()) {
        m_db.close();
        // The member must let go of the connection before removeDatabase; the query above is
        // already gone with its block.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        return fail(tr("Não foi possível abrir a tabela %1: %2").arg(shown, error));
    }

    // Asked on every move, so the statement is prepared once.
    m_versionQuery = QSqlQuery(m_db);
    m_versionQuery.setForwardOnly(true);
    m_versionQuery.prepare(QStringLiteral("PRAGMA data_version"));
    // The state is set before the ids are read because close does nothing on an inactive cursor,
    // and a failed reading relies on it to clean up.
    m_state = Browse;
    if (!reloadIds()) {
        close();
        return false;
    }
    // The cursor starts on the first record, or on row -1 when the table is empty; in that case
    // both end flags are set.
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
    // All state is reset before the signals at the end, so listeners already see an inactive
    // cursor without records.
    m_state = Inactive;
    m_ids.clear();
    m_cache.clear();
    m_buffer.clear();
    m_row = -1;
    m_insertRow = -1;
    m_modified = false;
    m_bof = m_eof = true;
    // The prepared statement also holds on to the connection and has to go before it is closed and
    // removed.
    m_versionQuery = QSqlQuery();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    emit recordsChanged();
    emit stateChanged();
    emit currentChanged();
}

// SQLite changes this number when another connection commits, but not for commits made through
// m_db. Returns -1 when it cannot be read.
qint64 TableCursor::dataVersion()
{
    qint64 version = -1;
    if (m_versionQuery.exec() && m_versionQuery.next())
        version = m_versionQuery.value(0).toLongLong();
    // Ends the statement so that it does not keep a read lock on the file between calls.
    m_versionQuery.finish();
    return version;
}

bool TableCursor::reloadIds()
{
    // The version is read before the ids. A commit that falls between the two leaves an older
    // number stored, so the next refresh reads again; the other order would miss that change.
    const qint64 version = dataVersion();
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(
            QString("SELECT _id FROM \"%1\" ORDER BY _ordem, _id").arg(m_definition->sqlName())))
        return fail(tr("Não foi possível ler a tabela %1: %2")
                        .arg(m_tableName, errorText(query.lastError())));
    QVector<qint64> ids;
    while (query.next())
        ids.append(query.value(0).toLongLong());
    // The old list stays in place until the new one has been read. Cached records may be out of
    // date too, so they go with it.
    m_ids.swap(ids);
    m_cache.clear();
    m_dataVersion = version;
    return true;
}

bool TableCursor::refresh()
{
    if (!checkActive())
        return false;
    // During an edit or insert the list must not move, as m_row and m_insertRow are indexes into
    // it. That counts as success, not as an error.
    if (m_state != Browse || dataVersion() == m_dataVersion)
        return true;
    const qint64 current = idAt(m_row);
    if (!reloadIds())
        return false;
    const int found = m_ids.indexOf(current);
    // The cursor stays on the same record even if its row changed. If that record is gone it keeps
    // the row number within range: row 4 with four records left becomes row 3, and an empty table
    // gives -1.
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
    // With ids 10, 20, 30 and a new record at row 1, the rows read 10, -1, 20, 30, so rows after
    // the new one look one place back.
    if (m_state == Insert) {
        if (row == m_insertRow)
            return -1;
        if (row > m_insertRow)
            return m_ids.at(row - 1);
    }
    return m_ids.at(row);
}

TableCursor::Record TableCursor::fetch(int row) const
{
    const Record empty(m_definition ? m_definition->fields().size() : 0);
    const qint64 id = idAt(row);
    // An id of -1 means the new record, whose values exist only in m_buffer, or a row out of
    // range, which gives an empty record.
    if (id < 0)
        return row == m_row ? m_buffer : empty;
    auto cached = m_cache.constFind(id);
    if (cached != m_cache.constEnd())
        return *cached;

    if (m_cache.size() > CacheLimit)
        m_cache.clear();
    QVector<qint64> block;
    // Blocks start at multiples of 64: row 130 loads rows 128 to 191, leaving out those already
    // cached. The wanted id is among them, since it was not in the cache.
    const int start = row - row % BlockSize;
    for (int r = start; r < std::min(start + BlockSize, recordCount()); ++r) {
        const qint64 blockId = idAt(r);
        if (blockId >= 0 && !m_cache.contains(blockId))
            block.append(blockId);
    }
    QStringList marks;
    for (int i = 0; i < block.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(QString("SELECT _id, %1 FROM \"%2\" WHERE _id IN (%3)")
                      .arg(columnList(), m_definition->sqlName(), marks.join(',')));
    for (qint64 blockId : block)
        query.addBindValue(blockId);
    if (!query.exec()) {
        Notifier::error(tr("Não foi possível ler a tabela %1: %2")
                            .arg(m_tableName, errorText(query.lastError())));
        return empty;
    }
    const QList<FieldDef> &fields = m_definition->fields();
    while (query.next()) {
        Record record(fields.size());
        // Column 0 is _id, so field i is in column i + 1. Records are stored by id, so the order
        // in which the query returns them does not matter.
        for (int i = 0; i < fields.size(); ++i)
            record[i] = fromSql(fields.at(i), query.value(i + 1));
        m_cache.insert(query.value(0).toLongLong(), record);
    }
    // A record deleted by another program since the ids were read is missing from the result and
    // comes back empty.
    return m_cache.value(id, empty);
}

void TableCursor::loadCurrent()
{
    // The buffer is a copy, so the cache keeps the stored values while the buffer is edited;
    // cancel depends on that.
    m_buffer = m_row >= 0 ? fetch(m_row) : Record(m_definition->fields().size());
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
    loadCurrent();
    emit currentChanged();
}

bool TableCursor::writePendingEdits()
{
    bool accepted = true;
    // Listeners move their unsaved input into the buffer with setValue, or clear the flag to
    // refuse. The flag is a local variable, so they have to answer during the emit.
    emit updatingRecord(&accepted);
    return accepted;
}

bool TableCursor::finishPending()
{
    if (m_state != Edit && m_state != Insert)
        return true;
    if (!writePendingEdits())
        return false;
    // Checked only after the listeners have run, because their input may be what sets m_modified.
    // A record nobody changed is cancelled, so an untouched insert leaves nothing behind. post
    // emits updatingRecord once more.
    if (m_modified)
        return post();
    cancel();
    return true;
}

bool TableCursor::first()
{
    // The pending edit comes before refresh, which does nothing outside Browse.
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
    // An empty table gives -1 here, the row that stands for no record.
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
        // The end flag is set by the attempt to go past the last record, not by arriving on it, so
        // a loop that runs until m_eof still handles the last one.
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
    // The target is remembered by id because settling an insert can shift rows. With a new record
    // at row 1, a move to row 3 lands on row 2 if the insert is cancelled and on row 3 if it is
    // posted.
    const qint64 target = idAt(row);
    if (!finishPending())
        return false;
    const int found = m_ids.indexOf(target);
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
    m_buffer = Record(m_definition->fields().size());
    m_modified = false;
    m_bof = m_eof = false;
    // From here recordCount includes the new row, so the state is set before listeners hear of it.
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
    // The new record goes before the current one; in an empty table row -1 becomes 0.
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
    // With no record to edit, editing starts a new one.
    if (m_ids.isEmpty())
        return insert();
    setState(Edit);
    return true;
}

double TableCursor::orderOf(qint64 id)
{
    QSqlQuery query(m_db);
    query.prepare(QString("SELECT _ordem FROM \"%1\" WHERE _id = ?").arg(m_definition->sqlName()));
    query.addBindValue(id);
    if (query.exec() && query.next())
        return query.value(0).toDouble();
    return 0;
}

bool TableCursor::renumber()
{
    // Ties are broken by _id, as in reloadIds, so the visible order stays the same: positions 1,
    // 1.5 and 2 become 1, 2 and 3.
    QSqlQuery query(m_db);
    return query.exec(QString("UPDATE \"%1\" SET _ordem = r.n FROM (SELECT _id AS i, "
                              "row_number() OVER (ORDER BY _ordem, _id) AS n FROM \"%1\") AS r "
                              "WHERE _id = r.i")
                          .arg(m_definition->sqlName()));
}

bool TableCursor::post()
{
    if (!checkActive())
        return false;
    if (m_state == Browse)
        return true;
    if (!writePendingEdits())
        return false;

    const QString table = m_definition->sqlName();
    const QList<FieldDef> &fields = m_definition->fields();
    // The transaction holds a possible renumbering and the write together, so a failure undoes
    // both.
    if (!m_db.transaction())
        return fail(tr("Não foi possível gravar o registro na tabela %1: %2")
                        .arg(m_tableName, errorText(m_db.lastError())));
    QSqlQuery query(m_db);
    qint64 id = idAt(m_row);
    bool ok = true;
    if (m_state == Insert) {
        const bool hasPrior = m_insertRow > 0;
        const bool hasNext = m_insertRow < m_ids.size();
        double ordem = 1;
        if (hasPrior && hasNext) {
            double before = orderOf(m_ids.at(m_insertRow - 1));
            double after = orderOf(m_ids.at(m_insertRow));
            // A new record takes the middle of its neighbours' positions, 2.5 between 2 and 3, so
            // no other record has to be rewritten.
            ordem = before + (after - before) / 2;
            // After many inserts in one place a double has no value left between the neighbours,
            // and the middle equals one of them. Equal positions end up here as well.
            if (!(before < ordem && ordem < after)) {
                // The gap is used up: give every record a whole position again.
                ok = renumber();
                // Both positions are read again because renumber has just changed them; they are
                // now whole numbers, so a middle exists.
                before = orderOf(m_ids.at(m_insertRow - 1));
                after = orderOf(m_ids.at(m_insertRow));
                ordem = before + (after - before) / 2;
            }
        } else if (hasPrior) {
            ordem = orderOf(m_ids.at(m_insertRow - 1)) + 1;
        } else if (hasNext) {
            ordem = orderOf(m_ids.at(m_insertRow)) - 1;
        }
        QStringList marks;
        // One mark more than there are fields, the first being for _ordem; the values must be
        // bound in that same order.
        for (int i = 0; i <= fields.size(); ++i)
            marks << QStringLiteral("?");
        query.prepare(QString("INSERT INTO \"%1\" (_ordem, %2) VALUES (%3)")
                          .arg(table, columnList(), marks.join(',')));
        query.addBindValue(ordem);
        for (int i = 0; i < fields.size(); ++i)
            query.addBindValue(toSql(fields.at(i), m_buffer.at(i)));
    } else {
        QStringList sets;
        for (const FieldDef &field : fields)
            sets << QString("\"%1\" = ?").arg(field.name);
        query.prepare(QString("UPDATE \"%1\" SET %2 WHERE _id = ?").arg(table, sets.join(", ")));
        for (int i = 0; i < fields.size(); ++i)
            query.addBindValue(toSql(fields.at(i), m_buffer.at(i)));
        query.addBindValue(id);
    }
    ok = ok && query.exec();
    QSqlError error = query.lastError();
    // Writing can still fail at the commit, for example when another program is reading the file,
    // so this counts as a failed post.
    if (ok && !m_db.commit()) {
        ok = false;
        error = m_db.lastError();
    }
    if (!ok) {
        // State and buffer are left as they were, so the user can try again or cancel without
        // losing input.
        m_db.rollback();
        return fail(tr("Não foi possível gravar o registro na tabela %1: %2")
                        .arg(m_tableName, errorText(error)));
    }

    if (m_state == Insert) {
        id = query.lastInsertId().toLongLong();
        // The saved record takes the row its placeholder had, so m_row still points at it and the
        // record count does not change.
        m_ids.insert(m_insertRow, id);
        m_insertRow = -1;
    }
    // This connection's own commits do not change its data version, so refresh would not notice
    // this one and the cache has to be updated here.
    m_cache.insert(id, m_buffer);
    m_modified = false;
    setState(Browse);
    emit currentChanged();
    return true;
}

void TableCursor::cancel()
{
    if (m_state == Insert) {
        const int row = m_insertRow;
        m_insertRow = -1;
        // The state changes before loadCurrent, because idAt maps rows differently during an
        // insert.
        m_state = Browse;
        // A cancelled insert in the middle leaves the cursor on the record that followed it; a
        // cancelled append at row 3 of three records falls back to row 2.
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
    // A record still being entered is not in the table yet, so dropping it is enough.
    if (m_state == Insert) {
        cancel();
        return true;
    }
    if (m_row < 0)
        return true;
    const qint64 id = m_ids.at(m_row);
    QSqlQuery query(m_db);
    query.prepare(QString("DELETE FROM \"%1\" WHERE _id = ?").arg(m_definition->sqlName()));
    query.addBindValue(id);
    if (!query.exec())
        return fail(tr("Não foi possível excluir o registro da tabela %1: %2")
                        .arg(m_tableName, errorText(query.lastError())));
    m_ids.remove(m_row);
    m_cache.remove(id);
    // Removing a record under edit drops its unsaved changes too.
    m_state = Browse;
    // The next record moves up into this row. After the last one is removed the cursor steps back,
    // and it reaches -1 when none remain.
    m_row = std::min<int>(m_row, m_ids.size() - 1);
    loadCurrent();
    emit recordsChanged();
    emit stateChanged();
    emit currentChanged();
    return true;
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
    // An index out of range, such as the -1 that fieldIndex gives for an unknown name, returns an
    // invalid value.
    return m_buffer.value(field);
}

QVariant TableCursor::value(const QString &field) const
{
    return value(fieldIndex(field));
}

QVariant TableCursor::valueAt(int row, int field) const
{
    // The current row comes from the buffer, so unsaved changes show there, while other rows show
    // stored values.
    if (row == m_row)
        return value(field);
    return fetch(row).value(field);
}

double TableCursor::asFloat(const QString &field) const
{
    return value(field).toDouble();
}

// Brings a value to the field's own type before it enters the buffer. Empty text and invalid dates
// become an invalid value, so an empty field has a single form.
QVariant TableCursor::normalized(const FieldDef &field, const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (field.type) {
    case FieldDef::Type::Integer:
        if (value.toString().isEmpty())
            return QVariant();
        return value.toInt();
    case FieldDef::Type::Currency:
        return value.toDouble();
    case FieldDef::Type::Date: {
        const QDate date = value.toDate();
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case FieldDef::Type::String:
    case FieldDef::Type::Memo:
        break;
    }
    QString text = value.toString();
    if (text.isEmpty())
        return QVariant();
    if (field.type == FieldDef::Type::String && text.size() > field.size) {
        int size = field.size;
        // A cut must not split a surrogate pair: with size 5, four letters and an emoji take six
        // units, and the text is cut to the four letters.
        if (text.at(size - 1).isHighSurrogate())
            --size;
        text.truncate(size);
    }
    return text;
}

bool TableCursor::setValue(int field, const QVariant &value)
{
    if (!checkActive())
        return false;
    if (field < 0 || field >= m_buffer.size())
        return fail(tr("A tabela %1 não tem esse campo.").arg(m_tableName));
    if (m_state != Edit && m_state != Insert)
        return fail(tr("A tabela %1 não está em edição nem em inclusão.").arg(m_tableName));
    m_buffer[field] = normalized(m_definition->fields().at(field), value);
    // Set even when the new value equals the old one, so finishPending will then write the record.
    m_modified = true;
    emit fieldChanged(field);
    return true;
}

bool TableCursor::setValue(const QString &field, const QVariant &value)
{
    return setValue(fieldIndex(field), value);
}

QVariantList TableCursor::fieldValues(const QString &fieldName)
{
    const int index = fieldIndex(fieldName);
    // An unknown field gives an empty list without a message.
    if (index < 0 || !refresh())
        return {};
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // Reads the whole column from the table in display order, past the cache and the buffer, so
    // unsaved changes are not included.
    if (!query.exec(QString("SELECT \"%1\" FROM \"%2\" ORDER BY _ordem, _id")
                        .arg(field(index).name, m_definition->sqlName()))) {
        Notifier::error(tr("Não foi possível ler a tabela %1: %2")
                            .arg(m_tableName, errorText(query.lastError())));
        return {};
    }
    QVariantList values;
    while (query.next())
        values.append(fromSql(field(index), query.value(0)));
    return values;
}
