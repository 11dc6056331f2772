/*
 * Keeps record values by id and fills itself in blocks of neighbouring rows. find() answers from
 * m_cache or has readBlock() fetch the block around the row, by one id range where the ids are
 * consecutive and by an id list where they are not. Both paths end in cacheRows(), which decodes
 * the columns. If a block fails, its records are tried singly and the damaged ids kept in
 * m_unreadable, so that later blocks pass them by. prepare() must come before the first find(),
 * and close() before the connection goes.
 */
#include "storage/RecordCache.h"

#include "storage/SqlConnection.h"
#include "storage/SqliteRows.h"
#include "storage/TableDefinition.h"
#include "storage/TableEngine.h"
#include "storage/ValueCodec.h"

#include <algorithm>

namespace {

// Records fetched together when one of them is needed, and how many stay cached. A walk that
// goes on from the records read last fetches several blocks at once.
constexpr int BlockSize = 64;
constexpr int WalkBlocks = 4;
constexpr int CacheLimit = 1024;

} // namespace

RecordCache::RecordCache(const TableDefinition *definition) : m_definition(definition) {}

RecordCache::~RecordCache() = default;

void RecordCache::prepare(TableEngine &engine)
{
    m_engine = &engine;
    QSqlDatabase &db = engine.database();
    // _id is column 0, so field i is read from column i + 1.
    const QString select = QString("SELECT _id, %1 FROM \"%2\" WHERE ")
                               .arg(m_definition->columnList(), m_definition->sqlName());
    const QString range = select + QStringLiteral("_id BETWEEN ? AND ?");
    m_sqliteRange = std::make_unique<SqliteRows>(db, range);
    // Whether m_sqliteRange is set decides in readRange() and rangeError() which of the two
    // statements is used.
    if (!m_sqliteRange->isValid()) {
        m_sqliteRange.reset();
        m_rangeQuery = QSqlQuery(db);
        m_rangeQuery.setForwardOnly(true);
        m_rangeQuery.prepare(range);
    }
    m_listQuery = QSqlQuery(db);
    m_listQuery.setForwardOnly(true);
    m_listQuery.prepare(select +
                        QString("_id IN (%1)").arg(SqlConnection::placeholders(BlockSize)));
    m_cache.reserve(CacheLimit + BlockSize * WalkBlocks);
}

void RecordCache::close()
{
    m_cache.clear();
    m_spare.clear();
    m_unreadable.clear();
    m_sqliteRange.reset();
    // Assigning empty queries lets go of the statements, and with them of the connection.
    m_rangeQuery = QSqlQuery();
    m_listQuery = QSqlQuery();
}

void RecordCache::clear()
{
    // Only the values go; the prepared statements stay ready.
    m_cache.clear();
}

const RecordCache::Record *RecordCache::find(int row, qint64 id,
                                             const std::function<qint64(int)> &idAt, int rows,
                                             QVector<Failure> *failures)
{
    auto cached = m_cache.constFind(id);
    if (cached == m_cache.constEnd()) {
        readBlock(row, idAt, rows, failures);
        cached = m_cache.constFind(id);
        if (cached == m_cache.constEnd())
            return nullptr;
    }
    // Points into the cache, where the next block read may move or drop it; the caller copies it
    // straight away.
    return &*cached;
}

template <class Rows> bool RecordCache::cacheRows(Rows &rows)
{
    const QList<FieldDef> &fields = m_definition->fields();
    while (rows.next()) {
        // A spare record already has one value per field, and each is overwritten below.
        Record record = m_spare.isEmpty() ? Record(fields.size()) : m_spare.takeLast();
        for (int i = 0; i < fields.size(); ++i)
            record[i] = ValueCodec::fromSql(fields.at(i), rows.value(i + 1));
        m_cache.insert(rows.value(0).toLongLong(), std::move(record));
    }
    // Rows cached before an error stay, so the single reads in readBlock() can skip them.
    const bool ok = !rows.lastError().isValid();
    rows.finish();
    return ok;
}

bool RecordCache::readRange(qint64 from, qint64 to)
{
    if (m_sqliteRange) {
        m_sqliteRange->exec({from, to});
        return cacheRows(*m_sqliteRange);
    }
    m_rangeQuery.bindValue(0, from);
    m_rangeQuery.bindValue(1, to);
    return m_rangeQuery.exec() && cacheRows(m_rangeQuery);
}

QSqlError RecordCache::rangeError() const
{
    return m_sqliteRange ? m_sqliteRange->lastError() : m_rangeQuery.lastError();
}

void RecordCache::readBlock(int row, const std::function<qint64(int)> &idAt, int rows,
                            QVector<Failure> *failures)
{
    // Row 130 belongs to the block starting at 128. Normally rows 128 to 191 are read; if the last
    // reading ended at 128, the walk goes on and rows 128 to 383 are.
    const int start = row - row % BlockSize;
    const int blocks = start == m_walkedTo ? WalkBlocks : 1;
    const int end = std::min(start + BlockSize * blocks, rows);
    m_walkedTo = end;
    QVector<QPair<int, qint64>> wanted;
    for (int r = start; r < end; ++r) {
        const qint64 id = idAt(r);
        // Leaves out a record not written yet (id -1), those cached and those known to be damaged.
        // The row is kept beside the id for the failure report.
        if (id >= 0 && !m_cache.contains(id) && !m_unreadable.contains(id))
            wanted.append({r, id});
    }
    if (wanted.isEmpty())
        return;
    // A walk leaves the records it has gone past; the next ones read are written over them, so
    // that each value's memory is given back as a new one is taken, instead of piling up until
    // the cache is full.
    if (blocks == WalkBlocks) {
        // Looks back as far as one walk step, 256 rows.
        for (int r = std::max(0, start - BlockSize * WalkBlocks); r < start; ++r) {
            const auto passed = m_cache.find(idAt(r));
            if (passed != m_cache.end()) {
                m_spare.append(std::move(*passed));
                m_cache.erase(passed);
            }
        }
    }
    // With 1000 cached and 64 wanted the limit of 1024 would be passed, so everything goes. The
    // record asked for is among the wanted and is read again below.
    if (m_cache.size() + wanted.size() > CacheLimit)
        m_cache.clear();

    // Ids 10, 11, 12 make a run; 10, 12 or 12, 11 do not. Only for a run does the range fetch
    // exactly the wanted records.
    bool run = true;
    for (int i = 1; i < wanted.size() && run; ++i)
        run = wanted.at(i).second == wanted.first().second + i;
    bool ok;
    if (run) {
        ok = readRange(wanted.first().second, wanted.last().second);
    } else {
        ok = true;
        for (int from = 0; from < wanted.size() && ok; from += BlockSize) {
            // The statement has 64 places, so a short last part is filled up with its own first
            // id. Of 70 wanted, the second part holds 6 ids and 58 repeats, which IN does not
            // return twice.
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
        // An id whose row is gone reads without error: it is not reported, and find() returns
        // nullptr for it.
        if (m_cache.contains(id) || readRange(id, id))
            continue;
        const QSqlError error = rangeError();
        const bool damaged = m_engine->isDamage(error);
        failures->append({r, error, damaged});
        // Any failure other than damage ends the attempt, and the id is not remembered, so a later
        // find() tries it again.
        if (!damaged)
            return;
        m_unreadable.insert(id);
    }
}
