/*
 * Writes and deletes single records, with post and remove running their work in a transaction
 * through committed. Inside it, post runs either insert, which gets a position from orderForInsert
 * and, if need be, makeRoom, or update, which compares the stored values with those read before. A
 * position method that returns false with an invalid QSqlError found no place; a valid one means
 * the database failed. insert and update begin no transaction themselves, so a direct caller must
 * hold one for the renumbering or the check to stay together with the write.
 */
#include "storage/GuardedWriter.h"

#include "storage/OrderKeys.h"
#include "storage/SqlConnection.h"
#include "storage/TableDefinition.h"
#include "storage/TableEngine.h"
#include "storage/ValueCodec.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace {

// Records on each side that get new positions first when two neighbours leave no room between
// them for an inserted record; the window doubles until there is room.
constexpr int FirstRoomWindow = 8;

} // namespace

GuardedWriter::GuardedWriter(const TableDefinition *definition, TableEngine *engine)
    : m_definition(definition), m_engine(engine)
{
}

// False with an invalid error means the record is gone; false with a valid one means the query
// failed. insert relies on that difference to choose between putting the record last and giving
// up.
bool GuardedWriter::orderOf(qint64 id, double *ordem, QSqlError *error)
{
    QSqlQuery query(m_engine->database());
    query.prepare(QString("SELECT _ordem FROM \"%1\" WHERE _id = ?").arg(m_definition->sqlName()));
    query.addBindValue(id);
    if (!query.exec()) {
        *error = query.lastError();
        return false;
    }
    if (!query.next()) {
        *error = query.lastError();
        *ordem = 0;
        return false;
    }
    *ordem = query.value(0).toDouble();
    return true;
}

// Reads a window of records on both sides of the gap, has OrderKeys::spread lay out positions that
// include one for the new record, and writes them back. Returns false without an error when a
// neighbour is gone or no window gives room. Rows are updated only once a spread has succeeded,
// and a failed update relies on the surrounding transaction to undo the earlier ones.
bool GuardedWriter::makeRoom(qint64 priorId, qint64 nextId, int records, double *ordem,
                             QSqlError *error)
{
    double priorOrdem = 0;
    double nextOrdem = 0;
    if (!orderOf(priorId, &priorOrdem, error) || !orderOf(nextId, &nextOrdem, error))
        return false;
    const QString table = m_definition->sqlName();
    // Comparing the pair (_ordem, _id) keeps records with equal positions in order: neighbours (5,
    // 3) and (5, 9) still fall on different sides of the gap.
    QSqlQuery below(m_engine->database());
    below.prepare(QString("SELECT _id, _ordem FROM \"%1\" WHERE (_ordem, _id) <= (?, ?) "
                          "ORDER BY _ordem DESC, _id DESC LIMIT ?")
                      .arg(table));
    QSqlQuery above(m_engine->database());
    above.prepare(QString("SELECT _id, _ordem FROM \"%1\" WHERE (_ordem, _id) >= (?, ?) "
                          "ORDER BY _ordem, _id LIMIT ?")
                      .arg(table));
    QSqlQuery update(m_engine->database());
    update.prepare(QString("UPDATE \"%1\" SET _ordem = ? WHERE _id = ?").arg(table));

    const auto read = [error](QSqlQuery &query, double ordemFrom, qint64 idFrom, int limit,
                              QVector<QPair<qint64, double>> *rows) {
        query.bindValue(0, ordemFrom);
        query.bindValue(1, idFrom);
        query.bindValue(2, limit);
        if (!query.exec()) {
            *error = query.lastError();
            return false;
        }
        while (query.next())
            rows->append({query.value(0).toLongLong(), query.value(1).toDouble()});
        query.finish();
        return true;
    };

    // The last window tried is larger than the number of records, so it reaches both ends of the
    // table if records is right. With 20 records the limit is 48 and the windows are 8, 16 and 32.
    for (int window = FirstRoomWindow; window <= 2 * records + FirstRoomWindow; window *= 2) {
        // The records nearest the gap get new, evenly spaced positions between the first record
        // outside the window on each side; where the window reaches an end of the table, that
        // side has all the room it needs.
        QVector<QPair<qint64, double>> before;
        QVector<QPair<qint64, double>> after;
        // One row more than the window is asked for; if it comes, it is the bound that keeps its
        // position. With 20 records up to and including the prior one and a window of 8, nine come
        // and eight are renumbered. With only 3, all three are renumbered and that side has no
        // bound.
        if (!read(below, priorOrdem, priorId, window + 1, &before) ||
            !read(above, nextOrdem, nextId, window + 1, &after))
            return false;
        // The rows below the gap were read nearest first; they are turned round so that both sides
        // run in ascending order.
        std::reverse(before.begin(), before.end());
        const bool lowBound = before.size() > window;
        const bool highBound = after.size() > window;
        const auto positions = [](const QVector<QPair<qint64, double>> &rows) {
            QVector<double> result;
            for (const auto &row : rows)
                result.append(row.second);
            return result;
        };
        const QVector<double> places =
            OrderKeys::spread(positions(before), lowBound, positions(after), highBound);
        // Nothing has been updated yet, so the wider window starts again from the positions as
        // stored.
        if (places.isEmpty())
            continue;
        const int renumberedBefore = before.size() - (lowBound ? 1 : 0);
        const int renumberedAfter = after.size() - (highBound ? 1 : 0);
        const int count = places.size();

        QVector<QPair<qint64, double>> moved = before.mid(lowBound ? 1 : 0, renumberedBefore);
        // The id -1 stands for the new record, whose position goes to the caller instead of into a
        // row. The loop needs places and moved to match entry for entry: 8 records before, the new
        // one and 3 after make 12.
        moved.append({-1, 0});
        moved += after.mid(0, renumberedAfter);
        for (int i = 0; i < count; ++i) {
            if (moved.at(i).first < 0) {
                *ordem = places.at(i);
                continue;
            }
            update.bindValue(0, places.at(i));
            update.bindValue(1, moved.at(i).first);
            if (!update.exec()) {
                *error = update.lastError();
                return false;
            }
        }
        return true;
    }
    return false;
}

// Renumbering is the last resort, as it rewrites other records: it happens only between two
// neighbours when OrderKeys::between finds no position. At either end of the table, or in an empty
// one, a position beside what is there is enough.
bool GuardedWriter::orderForInsert(qint64 priorId, qint64 nextId, int records, double *ordem,
                                   QSqlError *error)
{
    const bool hasPrior = priorId >= 0;
    const bool hasNext = nextId >= 0;
    double before = 0;
    double after = 0;
    if ((hasPrior && !orderOf(priorId, &before, error)) ||
        (hasNext && !orderOf(nextId, &after, error)))
        return false;
    if (hasPrior && hasNext) {
        const std::optional<double> middle = OrderKeys::between(before, after);
        if (middle)
            *ordem = *middle;
        return middle || makeRoom(priorId, nextId, records, ordem, error);
    }
    *ordem = OrderKeys::beside(hasPrior ? std::optional<double>(before) : std::nullopt,
                               hasNext ? std::optional<double>(after) : std::nullopt);
    return true;
}

GuardedWriter::Outcome GuardedWriter::insert(const Record &record, qint64 priorId, qint64 nextId,
                                             int records, qint64 *id, QSqlError *error)
{
    double ordem = 0;
    if (!orderForInsert(priorId, nextId, records, &ordem, error)) {
        // A neighbour that another copy deleted leaves no place to keep: the record goes last.
        if (error->isValid())
            return Outcome::Failed;
        // With a highest position of 7 the record gets 8; in an empty table max gives null, which
        // coalesce turns into 0, so it gets 1.
        QSqlQuery last(m_engine->database());
        if (!last.exec(QString("SELECT coalesce(max(_ordem), 0) + 1 FROM \"%1\"")
                           .arg(m_definition->sqlName())) ||
            !last.next()) {
            *error = last.lastError();
            return Outcome::Failed;
        }
        ordem = last.value(0).toDouble();
    }
    const QList<FieldDef> &fields = m_definition->fields();
    QSqlQuery query(m_engine->database());
    // The position is the first column, so it is bound before the fields, and three fields take
    // four placeholders. The values must follow the order in which columnList names the fields.
    query.prepare(QString("INSERT INTO \"%1\" (_ordem, %2) VALUES (%3)")
                      .arg(m_definition->sqlName(), m_definition->columnList(),
                           SqlConnection::placeholders(fields.size() + 1)));
    query.addBindValue(ordem);
    for (int i = 0; i < fields.size(); ++i)
        query.addBindValue(ValueCodec::toSql(fields.at(i), record.at(i)));
    if (!query.exec()) {
        *error = query.lastError();
        return Outcome::Failed;
    }
    *id = query.lastInsertId().toLongLong();
    return Outcome::Written;
}

GuardedWriter::Outcome GuardedWriter::update(qint64 id, const Record &record,
                                             const QVector<bool> &changedFields, Record *original,
                                             QStringList *changedElsewhere, QSqlError *error)
{
    const QList<FieldDef> &fields = m_definition->fields();
    QVector<int> changed;
    QStringList columns;
    for (int i = 0; i < fields.size(); ++i) {
        if (changedFields.at(i)) {
            changed << i;
            columns << QString("\"%1\"").arg(fields.at(i).name);
        }
    }
    // With no field marked there would be no column to select or set, so the table is not touched.
    if (changed.isEmpty())
        return Outcome::Written;
    const QString table = m_definition->sqlName();

    // The write lock is held from the start, so nobody changes the record between the check and
    // the write.
    QSqlQuery stored(m_engine->database());
    stored.setForwardOnly(true);
    stored.prepare(QString("SELECT %1 FROM \"%2\" WHERE _id = ?").arg(columns.join(", "), table));
    stored.addBindValue(id);
    if (!stored.exec()) {
        *error = stored.lastError();
        return Outcome::Failed;
    }
    if (!stored.next()) {
        *error = stored.lastError();
        return error->isValid() ? Outcome::Failed : Outcome::DeletedElsewhere;
    }
    // The select lists only the changed columns, so column i belongs to field changed.at(i): with
    // fields 2 and 5 marked, column 1 is field 5. The loop does not stop at the first conflict, so
    // the handler gets the names of all of them.
    for (int i = 0; i < changed.size(); ++i) {
        const QVariant now = ValueCodec::fromSql(fields.at(changed.at(i)), stored.value(i));
        if (!ValueCodec::sameStored(now, original->at(changed.at(i)))) {
            changedElsewhere->append(fields.at(changed.at(i)).name);
            // Saving anyway then checks against what was found now.
            (*original)[changed.at(i)] = now;
        }
    }
    stored.finish();
    if (!changedElsewhere->isEmpty())
        return Outcome::ChangedElsewhere;

    QStringList sets;
    for (const QString &column : columns)
        sets << column + QStringLiteral(" = ?");
    QSqlQuery update(m_engine->database());
    update.prepare(QString("UPDATE \"%1\" SET %2 WHERE _id = ?").arg(table, sets.join(", ")));
    for (int field : changed)
        update.addBindValue(ValueCodec::toSql(fields.at(field), record.at(field)));
    // The id fills the last placeholder, so it is bound after the changed values.
    update.addBindValue(id);
    if (!update.exec()) {
        *error = update.lastError();
        return Outcome::Failed;
    }
    return Outcome::Written;
}

// Anything but Written is rolled back, a conflict included, and so is a failed commit. The error
// keeps the reason of the step that failed, as nothing is taken from the rollback.
GuardedWriter::Outcome GuardedWriter::committed(const std::function<Outcome(QSqlError *)> &write,
                                                QSqlError *error)
{
    *error = m_engine->begin();
    if (error->isValid())
        return Outcome::Failed;
    Outcome outcome = write(error);
    if (outcome == Outcome::Written) {
        *error = m_engine->commit();
        if (error->isValid())
            outcome = Outcome::Failed;
    }
    if (outcome != Outcome::Written)
        m_engine->rollback();
    return outcome;
}

// Each attempt is a transaction of its own, ended before handler is asked, so none stays open
// while it decides. The next update checks against the refreshed original and can meet a further
// conflict, so handler may be asked more than once. insertedId is set before the commit and counts
// only when the outcome is Written.
GuardedWriter::Result GuardedWriter::post(const Record &record, const QVector<bool> &changedFields,
                                          Record *original, const Place &place,
                                          const ConflictHandler &handler)
{
    Result result;
    Place at = place;
    for (;;) {
        QStringList changedElsewhere;
        const Outcome outcome = committed(
            [&](QSqlError *error) {
                return at.id < 0 ? insert(record, at.priorId, at.nextId, at.records,
                                          &result.insertedId, error)
                                 : update(at.id, record, changedFields, original, &changedElsewhere,
                                          error);
            },
            &result.error);
        result.outcome = {outcome, QString(), changedElsewhere};
        const bool conflict =
            outcome == Outcome::ChangedElsewhere || outcome == Outcome::DeletedElsewhere;
        if (!conflict || !handler || !handler(result.outcome))
            return result;
        if (outcome == Outcome::DeletedElsewhere) {
            // Every field is written, in the same place among the records.
            at.id = -1;
            // The count leaves out a new record, and the deleted one was still in it: 5 becomes 4.
            --at.records;
            result.rewritten = true;
        }
    }
}

// Deleting an id that is already gone is no error, since the statement succeeds without touching a
// row. The outcome can be dropped because a failure to begin, delete or commit leaves its reason
// in error.
QSqlError GuardedWriter::remove(qint64 id)
{
    QSqlError error;
    committed(
        [this, id](QSqlError *failure) {
            QSqlQuery query(m_engine->database());
            query.prepare(QString("DELETE FROM \"%1\" WHERE _id = ?").arg(m_definition->sqlName()));
            query.addBindValue(id);
            if (query.exec())
                return Outcome::Written;
            *failure = query.lastError();
            return Outcome::Failed;
        },
        &error);
    return error;
}
