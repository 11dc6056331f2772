#include "storage/IdSnapshot.h"

#include "storage/SqliteRows.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// The ids of the rows of a select of them, in its order; the rows' error if reading fails.
qint64 idOf(const SqliteRows &rows)
{
    return rows.integer(0);
}

qint64 idOf(const QSqlQuery &query)
{
    return query.value(0).toLongLong();
}

template <class Rows> QSqlError collect(Rows &rows, IdSnapshot::Ids *ids)
{
    IdSnapshot::Ids read;
    while (rows.next())
        read.append(idOf(rows));
    if (rows.lastError().isValid())
        return rows.lastError();
    ids->swap(read);
    return QSqlError();
}

// The count of records of table sqlName; nothing when it cannot be counted.
std::optional<int> count(const QSqlDatabase &db, const QString &sqlName)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(sqlName)) || !query.next())
        return std::nullopt;
    return query.value(0).toInt();
}

} // namespace

std::shared_ptr<IdSnapshot> IdSnapshot::forFile(const QString &file)
{
    static QHash<QString, std::weak_ptr<IdSnapshot>> snapshots;
    const QString key = QFileInfo(file).canonicalFilePath();
    std::shared_ptr<IdSnapshot> snapshot = snapshots.value(key).lock();
    if (!snapshot) {
        snapshot = std::make_shared<IdSnapshot>(file);
        snapshots.insert(key, snapshot);
    }
    return snapshot;
}

QSqlError IdSnapshot::read(const QSqlDatabase &db, const QString &sqlName, Ids *ids,
                           std::optional<double> from, std::optional<double> to,
                           std::optional<int> limit)
{
    QStringList bounds;
    QVariantList values;
    if (from) {
        bounds << QStringLiteral("_ordem >= ?");
        values << *from;
    }
    if (to) {
        bounds << QStringLiteral("_ordem < ?");
        values << *to;
    }
    const QString select =
        QStringLiteral("SELECT _id FROM \"%1\" %2 ORDER BY _ordem, _id %3")
            .arg(sqlName,
                 bounds.isEmpty() ? QString()
                                  : QStringLiteral("WHERE ") + bounds.join(QStringLiteral(" AND ")),
                 limit ? QStringLiteral("LIMIT %1").arg(*limit) : QString());
    // A table's whole order is read at start-up: through SQLite itself where it can be.
    SqliteRows rows(db, select);
    if (rows.isValid()) {
        rows.exec(values);
        return collect(rows, ids);
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(select);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return query.lastError();
    return collect(query, ids);
}

IdSnapshot::IdSnapshot(const QString &file) : m_file(file)
{
    // Opened for writing although it never writes: the last connection to close a table tidies
    // up its write-ahead log, which a reading one cannot.
    if (m_watcher.open(file, SqlConnection::Mode::ReadWrite)) {
        m_versionQuery = QSqlQuery(m_watcher.database());
        m_versionQuery.setForwardOnly(true);
        m_versionQuery.prepare(QStringLiteral("PRAGMA data_version"));
    }
}

bool IdSnapshot::readAhead(const QString &sqlName, Slicing slicing)
{
    if (m_ahead.valid())
        return true;
    m_aheadVersion = watchedVersion();
    // The first and last positions, each found through the order's index; asked for in one
    // select, both would be looked for through the whole table.
    QSqlQuery range(m_watcher.database());
    range.setForwardOnly(true);
    if (m_aheadVersion < 0 ||
        !range.exec(QStringLiteral("SELECT (SELECT min(_ordem) FROM \"%1\"), "
                                   "(SELECT max(_ordem) FROM \"%1\")")
                        .arg(sqlName)) ||
        !range.next() || range.value(0).isNull())
        return false;
    // The order is cut into slices of its positions, read side by side; positions are about
    // one apart, so a slice holds some RecordsPerSlice records.
    const double low = range.value(0).toDouble();
    const double high = range.value(1).toDouble();
    range.finish();
    // Positions of another program's (infinite ones, text) may leave no finite span to cut;
    // the order is then read in one.
    const double span = high - low;
    const int slices = std::isfinite(span) && slicing != Slicing::Whole
                           ? int(std::clamp(span / RecordsPerSlice, 1.0, double(MaxSlices)))
                           : 1;
    if (slices == 1 && slicing == Slicing::LargeOnly)
        return false;
    std::vector<std::pair<std::optional<double>, std::optional<double>>> bounds;
    for (int slice = 0; slice < slices; ++slice) {
        std::optional<double> from;
        std::optional<double> to;
        if (slice > 0)
            from = low + (high - low) * slice / slices;
        if (slice < slices - 1)
            to = low + (high - low) * (slice + 1) / slices;
        bounds.emplace_back(from, to);
    }
    // Cursors opened while the reading goes on show the count long before they need the whole
    // order; one that reads ahead for itself waits for the order at once. The count is made
    // first, on the thread and connection that then read the first slice.
    m_count.reset();
    std::shared_ptr<std::promise<std::optional<int>>> counted;
    if (slicing != Slicing::LargeOnly) {
        counted = std::make_shared<std::promise<std::optional<int>>>();
        m_countAhead = counted->get_future();
    }
    // The slices are put together on a thread too, leaving this one free for the windows.
    m_ahead = std::async(std::launch::async, [file = m_file, sqlName, bounds, counted] {
        // A slice goes through the order's index once: pages kept for reading them again would
        // only be memory that stays with the thread after it ends.
        const auto openForReading = [&file](SqlConnection *connection) {
            return connection->open(file, SqlConnection::Mode::ReadOnly) &&
                   QSqlQuery(connection->database()).exec(QStringLiteral("PRAGMA cache_size = 16"));
        };
        const auto readSlice = [&sqlName](SqlConnection *connection, std::optional<double> from,
                                          std::optional<double> to) {
            Ids ids;
            if (read(connection->database(), sqlName, &ids, from, to).isValid())
                return std::optional<Ids>();
            return std::optional<Ids>(std::move(ids));
        };
        SqlConnection first;
        const bool opened = openForReading(&first);
        if (counted)
            counted->set_value(opened ? count(first.database(), sqlName) : std::nullopt);
        std::vector<std::future<std::optional<Ids>>> others;
        for (size_t slice = 1; slice < bounds.size(); ++slice)
            others.push_back(std::async(
                std::launch::async,
                [&openForReading, &readSlice](std::optional<double> from,
                                              std::optional<double> to) {
                    SqlConnection connection;
                    return openForReading(&connection) ? readSlice(&connection, from, to)
                                                       : std::optional<Ids>();
                },
                bounds[slice].first, bounds[slice].second));
        std::vector<std::optional<Ids>> slices;
        slices.push_back(opened ? readSlice(&first, bounds[0].first, bounds[0].second)
                                : std::optional<Ids>());
        for (std::future<std::optional<Ids>> &other : others)
            slices.push_back(other.get());
        // Put together in one array of the exact size, each slice given back once copied.
        qsizetype total = 0;
        for (const std::optional<Ids> &slice : slices) {
            if (!slice)
                return std::optional<Ids>();
            total += slice->size();
        }
        Ids ids;
        ids.reserve(total);
        for (std::optional<Ids> &slice : slices) {
            ids.append(*slice);
            slice.reset();
        }
        return std::optional<Ids>(std::move(ids));
    });
    return true;
}

bool IdSnapshot::isReadingAhead() const
{
    return m_ahead.valid() &&
           m_ahead.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

std::optional<int> IdSnapshot::countAhead()
{
    if (m_countAhead.valid())
        m_count = m_countAhead.get();
    if (watchedVersion() != m_aheadVersion)
        return {};
    return m_count;
}

qint64 IdSnapshot::watchedVersion()
{
    qint64 version = -1;
    if (m_versionQuery.exec() && m_versionQuery.next())
        version = m_versionQuery.value(0).toLongLong();
    m_versionQuery.finish();
    return version;
}

qint64 IdSnapshot::version()
{
    std::optional<Ids> ahead;
    if (m_ahead.valid())
        ahead = m_ahead.get();
    const qint64 version = watchedVersion();
    // Nobody committed from the start of the reading ahead until now, after its end.
    if (ahead && version >= 0 && version == m_aheadVersion)
        store(version, *ahead);
    return version;
}

bool IdSnapshot::idsAt(qint64 version, Ids *ids) const
{
    if (version < 0 || version != m_version)
        return false;
    *ids = m_ids;
    return true;
}

void IdSnapshot::store(qint64 version, const Ids &ids)
{
    m_version = version;
    m_ids = ids;
}
