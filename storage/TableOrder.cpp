#include "storage/TableOrder.h"

#include "storage/IdSnapshot.h"
#include "storage/TableDefinition.h"
#include "storage/TableEngine.h"
#include "storage/ValueCodec.h"

#include <algorithm>
#include <optional>

namespace {

// The records read at first while the rest of a large table's order is read ahead: more than a
// window shows.
constexpr int FirstRecords = 256;

} // namespace

void TableOrder::open(TableEngine *engine, const QString &sqlName)
{
    m_engine = engine;
    m_sqlName = sqlName;
    m_snapshot = engine->snapshot();
}

void TableOrder::close()
{
    m_partial = false;
    m_ids.clear();
    m_snapshot.reset();
    m_dataVersion = -1;
}

bool TableOrder::isStale()
{
    return m_engine->changeCount() != m_dataVersion;
}

QSqlError TableOrder::reload()
{
    const qint64 version = m_engine->changeCount();
    m_partial = false;
    // While a large table's order is being read ahead, its first records are read here and its
    // count taken from the count made beside, which is all that opening needs.
    if (m_snapshot && m_snapshot->isReadingAhead()) {
        const QSqlError error =
            IdSnapshot::read(m_engine->database(), m_sqlName, &m_ids, {}, {}, FirstRecords);
        if (error.isValid())
            return error;
        m_dataVersion = version;
        const std::optional<int> count = m_snapshot->countAhead();
        if (m_ids.size() < FirstRecords || (count && *count >= m_ids.size())) {
            m_partial = m_ids.size() == FirstRecords;
            m_count = count.value_or(0);
            return QSqlError();
        }
    }
    // Ids another cursor read while the table stayed as it is now are taken as they are; a large
    // table's order not read yet is read in slices side by side.
    qint64 shared = m_snapshot ? m_snapshot->version() : -1;
    if (m_snapshot && !m_snapshot->idsAt(shared, &m_ids) &&
        m_snapshot->readAhead(m_sqlName, IdSnapshot::Slicing::LargeOnly))
        shared = m_snapshot->version();
    if (m_snapshot && m_snapshot->idsAt(shared, &m_ids)) {
        m_dataVersion = version;
        return QSqlError();
    }
    return readAll(version, shared);
}

QSqlError TableOrder::readAll(qint64 version, qint64 shared)
{
    RecordIds ids;
    const QSqlError error = m_engine->readOrder(m_sqlName, &ids);
    if (error.isValid())
        return error;
    m_ids.swap(ids);
    m_dataVersion = version;
    // Shared only if nobody committed while they were read.
    if (shared >= 0 && m_snapshot->version() == shared)
        m_snapshot->store(shared, m_ids);
    return QSqlError();
}

void TableOrder::complete() const
{
    if (!m_partial)
        return;
    m_partial = false;
    // The order read ahead goes on from the first records read if nobody committed since its
    // reading started; otherwise the order is read here, as it stands now.
    auto *self = const_cast<TableOrder *>(this);
    const qint64 shared = m_snapshot->version();
    QSqlError error;
    if (!m_snapshot->idsAt(shared, &m_ids))
        error = self->readAll(m_engine->changeCount(), shared);
    if ((error.isValid() || m_ids.size() != m_count) && m_lateRead)
        m_lateRead(error);
}

qint64 TableOrder::at(int row) const
{
    if (row >= m_ids.size())
        complete();
    return m_ids.at(row);
}

void TableOrder::insert(int row, qint64 id)
{
    complete();
    m_ids.insert(row, id);
}

void TableOrder::remove(int row)
{
    complete();
    m_ids.remove(row);
}

int TableOrder::rowOf(qint64 id, int near) const
{
    complete();
    const int count = int(m_ids.size());
    const int start = std::clamp(near, 0, std::max(count - 1, 0));
    for (int distance = 0; start - distance >= 0 || start + distance < count; ++distance) {
        if (start + distance < count && m_ids.at(start + distance) == id)
            return start + distance;
        if (distance > 0 && start - distance >= 0 && m_ids.at(start - distance) == id)
            return start - distance;
    }
    return -1;
}

QSqlError TableOrder::fieldValues(const FieldDef &field, QVariantList *values) const
{
    QSqlQuery query(m_engine->database());
    query.setForwardOnly(true);
    if (!query.exec(
            QString("SELECT \"%1\" FROM \"%2\" ORDER BY _ordem, _id").arg(field.name, m_sqlName)))
        return query.lastError();
    while (query.next())
        values->append(ValueCodec::fromSql(field, query.value(0)));
    return QSqlError();
}
