/*
 * Checks, restores and fingerprints backup files, and hands the writing of them to BackupWriter. A
 * restore passes through read() first, then looks for foreign files at the tables' paths, builds
 * the new tables and kept files in a folder of their own and only then lets TableReplacement put
 * them in place, so a failure while building leaves the current tables alone. Helpers pass the
 * cause of a failure up as text, which restore() wraps in one sentence for the user. The two
 * fingerprints answer whether anything changed: one from file sizes and times, the other from sums
 * of the contents.
 */
#include "backup/BackupFile.h"

#include "backup/BackupReader.h"
#include "backup/BackupSql.h"
#include "backup/BackupWriter.h"
#include "backup/CarriedTable.h"
#include "backup/RecordSum.h"
#include "storage/DatabaseDirectory.h"
#include "storage/PortfolioTables.h"
#include "storage/PrivateFile.h"
#include "storage/SqlConnection.h"
#include "storage/Store.h"
#include "storage/TableDefinition.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

using namespace BackupSql;

namespace {

// What stands at a table's path when it is not one of our tables, in words; empty when the path
// is free or holds one of ours, which a restore may replace.
QString notOurTable(const QString &file, const TableDefinition &table)
{
    const QFileInfo info(file);
    // exists() follows a link and is false when its target is missing; the second test keeps such
    // a link from passing for a free path.
    if (!info.exists() && !info.isSymLink())
        return QString();
    QString other = DatabaseDirectory::whatIsAt(file);
    if (!other.isEmpty())
        return other;
    if (info.isSymLink())
        return QObject::tr("um atalho para %1").arg(shown(info.symLinkTarget()));
    other = QObject::tr("um arquivo que não é uma tabela do Talvix");
    // A file without the SQLite header is turned down before a connection is opened on it; one
    // with the header must also match the table's layout to count as ours.
    if (!hasSqliteHeader(file))
        return other;
    SqlConnection connection;
    if (!connection.open(file, SqlConnection::Mode::Inspect) ||
        !table.layoutError(connection.database()).isEmpty())
        return other;
    return QString();
}

// Fills a new table file from the backup: its table and those the portfolio keeps beside it,
// made from the program's own statements and copied field by field by name; checks the counts
// and, when the backup has them, the sums.
bool fillTable(QSqlDatabase &db, const QString &backup, const TableDefinition &file,
               const BackupInfo &info, QString *error)
{
    // The new file is main and the backup is attached as copia, so records cross over in plain
    // SQL. One transaction spans all the copying; DETACH and the change to WAL must wait until
    // after COMMIT, because SQLite refuses both inside a transaction.
    if (!run(db, file.createStatement(), {}, error) || !run(db, file.indexStatement(), {}, error) ||
        !PortfolioTables::make(db, file, error) ||
        !run(db, QStringLiteral("ATTACH DATABASE ? AS copia"), {uriOf(backup, Access::Backup)},
             error) ||
        !run(db, QStringLiteral("BEGIN"), {}, error))
        return false;
    QSqlQuery query(db);
    int version = 0;
    for (const CarriedTable &table : CarriedTable::all()) {
        // The file is matched by address, so the caller must pass the element of
        // TableDefinition::all() itself and not a copy. Tables that are not the file's own are
        // copied only from a verified backup; otherwise they stay as PortfolioTables::make left
        // them.
        if (table.file != &file || (!table.own && !info.verified))
            continue;
        // For a backup without sums an empty text stands in for the soma column, so the result has
        // three columns either way.
        if (!run(
                query,
                QStringLiteral("SELECT versao, registros, %1 FROM copia.%2 WHERE tabela = ?")
                    .arg(info.verified ? QStringLiteral("soma") : QStringLiteral("''"), CountTable),
                {table.name}, error) ||
            !query.next())
            return false;
        // The schema version comes from the file's own table and becomes user_version once every
        // table is copied.
        if (table.own)
            version = query.value(0).toInt();
        const qint64 count = query.value(1).toLongLong();
        const QString sum = query.value(2).toString();
        // Ends the read on copia before the statement is used again; a read left open there would
        // make the DETACH fail because the database is locked.
        query.finish();
        if (!run(db,
                 QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM copia.%1 ORDER BY rowid")
                     .arg(quoted(table.name), table.columnList()),
                 {}, error) ||
            !run(query, QStringLiteral("SELECT count(*) FROM main.%1").arg(quoted(table.name)), {},
                 error) ||
            !query.next())
            return false;
        // The count is compared for every backup, the sum only for a verified one. If the backup
        // says 12 records and 11 arrive, the function returns here with nothing committed.
        if (query.value(0).toLongLong() != count ||
            (info.verified &&
             RecordSum::ofTable(db, QStringLiteral("main"), table, error) != sum)) {
            *error = QObject::tr("a tabela %1 não ficou igual à da cópia").arg(table.label());
            return false;
        }
        query.finish();
    }
    // Kept with a write-ahead log, as every table is made.
    return run(db, QStringLiteral("PRAGMA main.user_version = %1").arg(version), {}, error) &&
           run(db, QStringLiteral("COMMIT"), {}, error) &&
           run(db, QStringLiteral("DETACH DATABASE copia"), {}, error) &&
           run(db, QStringLiteral("PRAGMA journal_mode = WAL"), {}, error);
}

// Writes the kept files of a backup into folder; names gets those written, removed those the
// backup does not have (the directory had none of them when it was taken).
bool unpackKeptFiles(QSqlDatabase &db, const QString &folder, QStringList *names,
                     QStringList *removed, QString *error)
{
    QHash<QString, QByteArray> kept;
    QSqlQuery files(db);
    if (!run(files, QStringLiteral("SELECT nome, conteudo FROM %1").arg(FileTable), {}, error))
        return false;
    while (files.next())
        kept.insert(files.value(0).toString(), files.value(1).toByteArray());
    // Goes by the program's own list and not by the names in the backup, so an entry stored under
    // another name is never written to the folder.
    for (const QString &name : BackupFile::keptFiles()) {
        if (!kept.contains(name)) {
            *removed << name;
            continue;
        }
        if (!PrivateFile::write(QDir(folder).filePath(name), kept.value(name), error))
            return false;
        *names << name;
    }
    return true;
}

} // namespace

QStringList BackupFile::keptFiles()
{
    return Store::documents();
}

bool BackupFile::write(const QString &dir, const QString &file, bool automatic, Placement placement,
                       QString *error, QString *written, const QString &fingerprint)
{
    return BackupWriter::write(dir, file, automatic, placement, error, written, fingerprint);
}

QString BackupFile::numbered(const QString &file, int n)
{
    if (n < 2)
        return file;
    const QFileInfo info(file);
    const QString suffix = info.suffix();
    // For x.backup and n = 2 the suffix has 6 characters, so 7 are cut with the dot, leaving x and
    // giving x (2).backup.
    const QString base = suffix.isEmpty() ? file : file.chopped(suffix.size() + 1);
    return base + QStringLiteral(" (%1)").arg(n) +
           (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

std::optional<BackupInfo> BackupFile::info(const QString &file)
{
    SqlConnection in;
    QString error;
    // The reason for a failure is dropped here; the caller only learns that there is no
    // description.
    return BackupReader::open(in, file, &error);
}

std::optional<BackupInfo> BackupFile::read(const QString &file, QString *error)
{
    SqlConnection in;
    std::optional<BackupInfo> info = BackupReader::open(in, file, error);
    // A file can open and describe itself and still fail the check of its contents; its
    // description is then withheld.
    if (info && !BackupReader::check(in.database(), file, *info, error))
        return std::nullopt;
    return info;
}

bool BackupFile::restore(const QString &file, const QString &dir, QString *error,
                         const TableReplacement::Step &beforeStep)
{
    // The whole backup is checked before anything in dir is looked at or made. The error text of
    // read() goes out as it is, without the sentence added at the end.
    const std::optional<BackupInfo> info = read(file, error);
    if (!info)
        return false;

    const QList<TableDefinition> &tables = TableDefinition::all();
    QString reason;
    bool ok = true;
    // Only our own tables give way to the restored ones; anything else at a table's path stays
    // as it is.
    for (int i = 0; ok && i < tables.size(); ++i) {
        const QString target = DatabaseDirectory::tableFile(dir, tables.at(i).fileName());
        const QString other = notOurTable(target, tables.at(i));
        if (!other.isEmpty()) {
            reason = QObject::tr("no lugar da tabela %1 há %2").arg(shown(target), other);
            ok = false;
        }
    }
    // First every new table and kept file, complete, in a folder of their own.
    const QString folder = ok ? TableReplacement::newFolder(dir, &reason) : QString();
    // An empty folder name counts as a failure. From here on ok gates each step, so the first
    // failure skips the rest and its reason is the one reported.
    ok = ok && !folder.isEmpty();
    QStringList names;
    QStringList removed;
    for (int i = 0; ok && i < tables.size(); ++i) {
        const QString fresh = QDir(folder).filePath(tables.at(i).fileName());
        // Lives for one turn of the loop, so no connection object for a new file is left when
        // replace() is called.
        SqlConnection out;
        ok = createEmpty(fresh, &reason) && openFile(out, fresh, &reason) &&
             fillTable(out.database(), file, tables.at(i), *info, &reason);
        names << tables.at(i).fileName();
    }
    // An unverified backup carries no kept files, so neither names nor removed mentions them.
    if (ok && info->verified) {
        SqlConnection in;
        ok = in.open(file, SqlConnection::Mode::Inspect) &&
             unpackKeptFiles(in.database(), folder, &names, &removed, &reason);
    }
    if (ok) {
        ok = TableReplacement::replace(dir, folder, names, removed, &reason, beforeStep);
    } else if (!folder.isEmpty()) {
        // Only a folder whose building failed is deleted here; once replace() has been called, the
        // folder is left to it.
        QDir(folder).removeRecursively();
    }
    if (!ok)
        *error = QObject::tr("Não foi possível restaurar a cópia de segurança %1: %2. As tabelas "
                             "ficaram como estavam.")
                     .arg(shown(file), reason);
    return ok;
}

QString BackupFile::fingerprint(const QString &dir)
{
    QStringList files;
    for (const TableDefinition &table : TableDefinition::all()) {
        const QString file = DatabaseDirectory::tableFile(dir, table.fileName());
        // With a write-ahead log a change can sit in the -wal file while the table's own file
        // keeps its size and time, so both are listed.
        files << file << file + QStringLiteral("-wal");
    }
    for (const QString &name : keptFiles())
        files << DatabaseDirectory::tableFile(dir, name);
    QStringList parts;
    for (const QString &name : files) {
        const QFileInfo info(name);
        // A missing file adds no part, so its appearing or vanishing changes the text as well. A
        // file a.db of 4096 bytes, modified 5000 ms after the epoch, gives a.db:4096:5000.
        if (info.exists())
            parts << QStringLiteral("%1:%2:%3")
                         .arg(info.fileName())
                         .arg(info.size())
                         .arg(info.lastModified().toMSecsSinceEpoch());
    }
    return parts.join(QLatin1Char(';'));
}

QString BackupFile::contentFingerprint(const QString &dir, QString *error)
{
    SqlConnection tables;
    // The database in memory holds no records; it gives one connection to which the table files
    // are attached as t0, t1 and so on.
    if (!tables.open(QStringLiteral(":memory:"), SqlConnection::Mode::Create)) {
        *error = SqlConnection::errorText(tables.lastError());
        return QString();
    }
    const QList<TableDefinition> &definitions = TableDefinition::all();
    for (int i = 0; i < definitions.size(); ++i) {
        if (!run(tables.database(), QStringLiteral("ATTACH DATABASE ? AS t%1").arg(i),
                 {DatabaseDirectory::tableFile(dir, definitions.at(i).fileName())}, error))
            return QString();
    }
    // The leading word sets this text apart from a fingerprint made of sizes and times.
    QStringList parts = {QStringLiteral("conteudo")};
    for (const CarriedTable &table : CarriedTable::all()) {
        // The index chooses the attached file, 1 reading from t1, so it must follow the order of
        // TableDefinition::all().
        const QString sum = RecordSum::ofTable(
            tables.database(), QStringLiteral("t%1").arg(table.index), table, error);
        // An empty sum means the table could not be read; a partial fingerprint is never returned.
        if (sum.isEmpty())
            return QString();
        parts << table.name + QLatin1Char('=') + sum;
    }
    for (const QString &name : keptFiles()) {
        QFile kept(DatabaseDirectory::tableFile(dir, name));
        // A kept file that cannot be opened adds no part, while an empty one still adds its name
        // and sum.
        if (kept.open(QIODevice::ReadOnly))
            parts << name + QLatin1Char('=') + RecordSum::ofBytes(kept.readAll());
    }
    return parts.join(QLatin1Char(';'));
}
