/*
 * Builds the tables as they will be after an import in a work folder and only then swaps them in.
 * prepare() checks the tables read, saves the current ones as a backup, unpacks that backup into
 * the work folder, lets fill() write each Paradox table there and packs the result; commit()
 * restores that package into the store. The two share m_store, m_work and m_prepared, so commit()
 * does nothing unless the prepare() before it succeeded.
 */
#include "paradox/ParadoxImport.h"

#include "backup/BackupFile.h"
#include "backup/BackupFolder.h"
#include "storage/DatabaseDirectory.h"
#include "storage/SqlConnection.h"
#include "storage/TableDefinition.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ParadoxImport", text);
}

// Dates are bound as ISO text (yyyy-MM-dd); a null date passes through as it is, so an empty field
// stays empty.
QVariant toSql(const FieldDef &field, const QVariant &value)
{
    if (field.type == FieldDef::Type::Date && !value.isNull())
        return value.toDate().toString(Qt::ISODate);
    return value;
}

// Writes the records of one Paradox table into the table of ours in dir, in one transaction;
// the records keep their order after those already there, or in place of them.
bool fill(const QString &dir, const ParadoxTable &source, ParadoxImport::Mode mode, QString *error)
{
    // Not null here: prepare() turns away a table with an error, and the reader leaves the pointer
    // null only along with an error.
    const TableDefinition &table = *source.table;
    SqlConnection connection;
    if (!connection.open(DatabaseDirectory::tableFile(dir, table.fileName()),
                         SqlConnection::Mode::ReadWrite)) {
        *error = SqlConnection::errorText(connection.lastError());
        return false;
    }
    QSqlDatabase &db = connection.database();
    const QString name = QLatin1Char('"') + table.sqlName() + QLatin1Char('"');
    // _ordem takes the first place, so field f is bound at position f + 1 below.
    QStringList columns = {QStringLiteral("_ordem")};
    QStringList marks = {QStringLiteral("?")};
    for (const FieldDef &field : table.fields()) {
        columns << QLatin1Char('"') + field.name + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    bool ok = db.transaction();
    double order = 0;
    {
        // The query lives only in this block, so that no statement is still open on the connection
        // at the commit or rollback below.
        QSqlQuery query(db);
        if (ok && mode == ParadoxImport::Mode::Replace)
            ok = query.exec(QStringLiteral("DELETE FROM %1").arg(name));
        if (ok && mode == ParadoxImport::Mode::Append) {
            ok = query.exec(QStringLiteral("SELECT coalesce(max(_ordem), 0) FROM %1").arg(name)) &&
                 query.next();
            // With 7 as the highest _ordem, three appended records get 8, 9 and 10. An empty table
            // gives 0, and Replace also starts from 0, so both number from 1.
            order = ok ? query.value(0).toDouble() : 0;
        }
        ok = ok && query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(name, columns.join(QLatin1Char(',')),
                                          marks.join(QLatin1Char(','))));
        for (qsizetype i = 0; ok && i < source.records.size(); ++i) {
            const QVariantList &record = source.records.at(i);
            query.bindValue(0, order + double(i + 1));
            for (int f = 0; f < table.fields().size(); ++f)
                query.bindValue(f + 1, toSql(table.fields().at(f), record.at(f)));
            ok = query.exec();
        }
        if (!ok)
            *error = query.lastError().text();
    }
    if (ok && !db.commit()) {
        *error = db.lastError().text();
        ok = false;
    }
    if (!ok)
        db.rollback();
    return ok;
}

} // namespace

ParadoxImport::ParadoxImport() = default;
ParadoxImport::~ParadoxImport() = default;

bool ParadoxImport::prepare(const Store &store, const QList<ParadoxTable> &tables, Mode mode,
                            QString *error)
{
    // Cleared first, so a prepare() that fails leaves commit() nothing from an earlier one.
    m_prepared.clear();
    for (const ParadoxTable &table : tables) {
        if (!table.error.isEmpty()) {
            *error = table.error;
            return false;
        }
        // Two files for one table would collide: under Replace the second DELETE would remove the
        // records just written from the first.
        for (const ParadoxTable &other : tables) {
            if (&other != &table && other.table == table.table) {
                *error = tr("Os arquivos %1 e %2 são os dois a tabela %3; deixe na pasta só um "
                            "deles.")
                             .arg(QDir::toNativeSeparators(table.file),
                                  QDir::toNativeSeparators(other.file), table.table->fileName());
                return false;
            }
        }
    }
    if (tables.isEmpty()) {
        *error = tr("Não há tabelas do programa anterior para importar.");
        return false;
    }
    m_store = store;
    // Beside the data folder's tables; anywhere private for the server's.
    m_work = store.isServer()
                 ? std::make_unique<QTemporaryDir>()
                 : std::make_unique<QTemporaryDir>(
                       QDir(store.folder()).filePath(QStringLiteral(".importacao-XXXXXX")));
    QString reason;
    QString current;
    const QString work = m_work->path();
    const QString prepared = QDir(work).filePath(QStringLiteral("importacao.backup"));
    // The backup of the current tables is also where the new ones start from.
    bool ok = m_work->isValid() && BackupFolder::saveCurrent(store, &reason, &current) &&
              BackupFile::restore(current, work, &reason);
    for (qsizetype i = 0; ok && i < tables.size(); ++i)
        ok = fill(work, tables.at(i), mode, &reason);
    ok = ok && BackupFile::write(work, prepared, false, BackupFile::Placement::Replace, &reason);
    if (!ok) {
        // The chain above then stopped before any call could set reason.
        if (!m_work->isValid())
            reason = m_work->errorString();
        *error = tr("Não foi possível importar as tabelas do programa anterior: %1 As tabelas "
                    "ficaram como estavam.")
                     .arg(reason);
        m_work.reset();
        return false;
    }
    // The file lies inside m_work, which has to live until commit() has restored it.
    m_prepared = prepared;
    return true;
}

bool ParadoxImport::commit(QString *error)
{
    if (m_prepared.isEmpty())
        return false;
    const bool ok = BackupFolder::restore(*m_store, m_prepared, error);
    // Dropped whether or not the restore succeeded, so another try needs a new prepare().
    m_prepared.clear();
    m_work.reset();
    return ok;
}
