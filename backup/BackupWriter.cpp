/*
 * Writes a backup of the data folder's tables and kept files into a partial file and gives it its
 * final name only when it is complete. write() makes the partial file and opens a connection on
 * it; copyTables() attaches the live tables to that connection, copies them in one transaction
 * with their counts and sums, and adds the kept files and the facts that BackupReader looks for. A
 * failed step skips the ones after it, and its reason ends up in a single message from write().
 */
#include "backup/BackupWriter.h"

#include "backup/BackupSql.h"
#include "backup/CarriedTable.h"
#include "backup/PartialFile.h"
#include "backup/RecordSum.h"
#include "core/Product.h"
#include "storage/DatabaseDirectory.h"
#include "storage/PrivateFile.h"
#include "storage/SqlConnection.h"
#include "storage/TableDefinition.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <filesystem>
#include <system_error>

using namespace BackupSql;

namespace {

// Moves a file onto a name, replacing what is there, in one step where the system allows it.
bool replaceFile(const QString &from, const QString &to, QString *error)
{
    std::error_code code;
    // toStdString() gives UTF-8, which u8path() expects, so accented folder names survive on
    // systems with another local encoding. The error_code form reports a failure without throwing.
    std::filesystem::rename(std::filesystem::u8path(from.toStdString()),
                            std::filesystem::u8path(to.toStdString()), code);
    if (code)
        *error = QString::fromLocal8Bit(code.message());
    return !code;
}

bool copyTables(QSqlDatabase &db, const QString &dir, bool automatic, QString fingerprint,
                QString *error)
{
    // Taken before the tables are attached, which gives them companion files for a while.
    if (fingerprint.isEmpty())
        fingerprint = BackupFile::fingerprint(dir);
    const QList<TableDefinition> &tables = TableDefinition::all();
    for (int i = 0; i < tables.size(); ++i) {
        const QString file = DatabaseDirectory::tableFile(dir, tables.at(i).fileName());
        if (!QFileInfo(file).isFile()) {
            *error = QObject::tr("a tabela %1 não foi encontrada").arg(shown(file));
            return false;
        }
        // The name t0, t1 and so on comes from the place in TableDefinition::all(); the copying
        // below builds the same name from table.index, so the two must stay in step.
        if (!run(db, QStringLiteral("ATTACH DATABASE ? AS t%1").arg(i),
                 {uriOf(file, Access::Table)}, error))
            return false;
    }
    if (!run(db, QStringLiteral("BEGIN"), {}, error) ||
        !run(db,
             QStringLiteral("CREATE TABLE %1 (chave TEXT PRIMARY KEY, valor TEXT)").arg(CopyTable),
             {}, error) ||
        !run(db,
             QStringLiteral("CREATE TABLE %1 (tabela TEXT PRIMARY KEY, arquivo TEXT, "
                            "registros INTEGER, versao INTEGER, soma TEXT)")
                 .arg(CountTable),
             {}, error) ||
        !run(db,
             QStringLiteral("CREATE TABLE %1 (nome TEXT PRIMARY KEY, conteudo BLOB, soma TEXT)")
                 .arg(FileTable),
             {}, error))
        return false;

    for (const CarriedTable &table : CarriedTable::all()) {
        const QString source = QStringLiteral("t%1").arg(table.index);
        const QString file = shown(DatabaseDirectory::tableFile(dir, table.file->fileName()));
        QString reason;
        QSqlQuery facts(db);
        // A table kept beside a check table is there once the portfolio has been opened.
        bool present = table.own;
        if (!present) {
            if (!run(facts,
                     QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND "
                                    "name = ?")
                         .arg(source),
                     {table.name}, error))
                return false;
            present = facts.next();
            facts.finish();
        }
        // The table is created even when its source is absent, and then stays empty with a count
        // of 0, because check() looks for it in any backup with sums. Fields are named on both
        // sides of the copy, so a source with its fields in another order still fills the right
        // ones, and ORDER BY rowid keeps the order of the records.
        if (!run(db, table.create, {}, error) ||
            (present &&
             !run(db,
                  QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%1 ORDER BY rowid")
                      .arg(quoted(table.name), table.columnList(), source),
                  {}, &reason))) {
            *error = QObject::tr("o arquivo %1 não é uma tabela do Talvix (%2)").arg(file, reason);
            return false;
        }
        int version = 0;
        if (table.own) {
            if (!run(facts, QStringLiteral("PRAGMA %1.user_version").arg(source), {}, error) ||
                !facts.next())
                return false;
            version = facts.value(0).toInt();
        }
        // Count and sum are taken from the copy in main, not from the live table, so they describe
        // what the backup really holds, which is what check() will measure.
        if (!run(facts, QStringLiteral("SELECT count(*) FROM main.%1").arg(quoted(table.name)), {},
                 error) ||
            !facts.next())
            return false;
        const qint64 count = facts.value(0).toLongLong();
        facts.finish();
        const QString sum = RecordSum::ofTable(db, QStringLiteral("main"), table, error);
        if (sum.isEmpty() ||
            !run(db, QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?)").arg(CountTable),
                 {table.name, table.file->fileName(), count, version, sum}, error))
            return false;
    }
    for (const QString &name : BackupFile::keptFiles()) {
        QFile kept(DatabaseDirectory::tableFile(dir, name));
        // A kept file that does not exist is left out, but one that exists and cannot be opened
        // fails the whole backup.
        if (!kept.exists())
            continue;
        if (!kept.open(QIODevice::ReadOnly)) {
            *error = QObject::tr("não foi possível ler o arquivo %1 (%2)")
                         .arg(shown(kept.fileName()), kept.errorString());
            return false;
        }
        const QByteArray bytes = kept.readAll();
        if (!run(db, QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(FileTable),
                 {name, bytes, RecordSum::ofBytes(bytes)}, error))
            return false;
    }

    // The keys are the ones describe() looks up, so a change of name here must be made there too;
    // "1" is the value it reads as automatic.
    const QList<QPair<QString, QString>> facts = {
        {QStringLiteral("formato"), Format},
        {QStringLiteral("data"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("versao"), Product::version()},
        {QStringLiteral("automatica"), automatic ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("impressao"), fingerprint},
    };
    for (const auto &fact : facts) {
        if (!run(db, QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(CopyTable),
                 {fact.first, fact.second}, error))
            return false;
    }
    if (!run(db, QStringLiteral("COMMIT"), {}, error))
        return false;
    // SQLite refuses to detach a database inside a transaction, so this has to follow the COMMIT.
    for (int i = 0; i < tables.size(); ++i) {
        if (!run(db, QStringLiteral("DETACH DATABASE t%1").arg(i), {}, error))
            return false;
    }
    return true;
}

} // namespace

bool BackupWriter::write(const QString &dir, const QString &file, bool automatic,
                         BackupFile::Placement placement, QString *error, QString *written,
                         const QString &fingerprint)
{
    PartialFile::clearLeftovers(QFileInfo(file).absolutePath());
    PartialFile partial;
    QString reason;
    bool ok = partial.make(file, &reason);
    if (ok) {
        // The connection lives only in this block, so it is gone before the file is moved to its
        // final name below.
        SqlConnection out;
        // No journal: an unfinished file is never used, so nothing needs to be rolled back.
        ok = openFile(out, partial.path(), &reason) &&
             run(out.database(), QStringLiteral("PRAGMA journal_mode = OFF"), {}, &reason) &&
             copyTables(out.database(), dir, automatic, fingerprint, &reason);
    }
    QString target = file;
    if (ok && placement == BackupFile::Placement::Replace) {
        ok = replaceFile(partial.path(), target, &reason);
    } else if (ok) {
        bool taken = true;
        // A taken name is not a failure, hence "|| taken"; any other error ends the loop. If file
        // and numbered(file, 2) are both taken, the third try uses numbered(file, 3). Numbers are
        // always put on file, not on the last target, so they do not pile up.
        for (int n = 2; ok && taken; ++n) {
            ok = PrivateFile::placeNew(partial.path(), target, &taken, &reason) || taken;
            if (taken)
                target = BackupFile::numbered(file, n);
        }
    }
    // Reached after success and failure alike, since no step above returns early.
    partial.discard();
    if (!ok) {
        *error = QObject::tr("Não foi possível gravar a cópia de segurança %1: %2")
                     .arg(shown(file), reason);
        return false;
    }
    // Set only on success, to the name really used, which may be a numbered one instead of file.
    if (written)
        *written = target;
    return true;
}
