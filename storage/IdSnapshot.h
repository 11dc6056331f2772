#pragma once

#include "storage/RecordIds.h"
#include "storage/SqlConnection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVector>

#include <future>
#include <memory>
#include <optional>
#include <vector>

// The record ids of one table in table order, shared by the cursors of this process that read
// them while nobody changes the table, so that opening several cursors on a large table reads
// its order once. A connection of its own, which never writes, tells through SQLite's
// data_version whether anyone (another cursor or another program) has committed since.
class IdSnapshot
{
public:
    using Ids = RecordIds;

    // The snapshot of the table file, made on first use and kept while a cursor holds it.
    static std::shared_ptr<IdSnapshot> forFile(const QString &file);
    // Reads the ids of table sqlName in table order through db, of the records whose _ordem is
    // at least from and less than to where those are given, the first limit of them where that
    // is given; the database's error if that fails.
    static QSqlError read(const QSqlDatabase &db, const QString &sqlName, Ids *ids,
                          std::optional<double> from = {}, std::optional<double> to = {},
                          std::optional<int> limit = {});

    // Starts reading the ids of table sqlName on threads with read-only connections of their
    // own, a slice of the order each, so that they are ready when the first cursor opens the
    // table. They are only taken if nobody has committed to the table since the reading started;
    // anything that goes wrong leaves the reading to the cursor, as without it. LargeOnly reads
    // nothing ahead for a table too small to be cut into slices; Any and Whole also count the
    // records beside, for the cursors opened while the reading goes on. Whole reads the order in
    // one piece on one thread: while windows are being made beside it, a reading that nobody
    // waits for yet keeps the cores for them. True when a reading started.
    enum class Slicing
    {
        Any,
        LargeOnly,
        Whole
    };
    bool readAhead(const QString &sqlName, Slicing slicing = Slicing::Any);
    // Whether a reading ahead is still under way: asking for the version would wait for it.
    bool isReadingAhead() const;
    // The count of records, counted on a thread of its own beside the reading ahead; waits for
    // it. Nothing when it could not be counted or somebody committed since the reading started.
    std::optional<int> countAhead();

    // The table's version as seen now; -1 when it cannot be told.
    qint64 version();
    // The ids stored for version; false when they were taken at another one.
    bool idsAt(qint64 version, Ids *ids) const;
    void store(qint64 version, const Ids &ids);

    explicit IdSnapshot(const QString &file);

private:
    qint64 watchedVersion();

    QString m_file;
    SqlConnection m_watcher;
    QSqlQuery m_versionQuery;
    qint64 m_version = -1;
    Ids m_ids;
    static constexpr double RecordsPerSlice = 12500;
    static constexpr int MaxSlices = 8;

    // The reading ahead under way, and the version at its start.
    std::future<std::optional<Ids>> m_ahead;
    std::future<std::optional<int>> m_countAhead;
    std::optional<int> m_count;
    qint64 m_aheadVersion = -1;
};
