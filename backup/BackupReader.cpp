/*
 * Opens a backup file through the caller's connection, decides whether it is one of ours, then
 * compares its contents with the description it carries. open() goes from cheap tests to deeper
 * ones: kind of file, header, list of contents, description. check() needs that same connection,
 * still open, and the BackupInfo that open() returned, because the format and the older record
 * counts come from it. The helpers report database errors in a text apart from their answer, so an
 * empty answer means nothing until that text has been looked at.
 */
#include "backup/BackupReader.h"

#include "backup/BackupSql.h"
#include "backup/CarriedTable.h"
#include "backup/RecordSum.h"
#include "storage/SqlConnection.h"
#include "storage/TableDefinition.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <climits>

using namespace BackupSql;

namespace {

// The facts of a backup's description table; error set when it cannot be read.
QHash<QString, QString> factsOf(QSqlDatabase &db, QString *error)
{
    // next() returns false both after the last row and on a read error, so lastError() is looked
    // at once the loop ends. error is written only on failure, and open() relies on that.
    QSqlQuery query(db);
    QHash<QString, QString> facts;
    QString reason;
    if (run(query, QStringLiteral("SELECT chave, valor FROM %1").arg(CopyTable), {}, &reason)) {
        while (query.next())
            facts.insert(query.value(0).toString(), query.value(1).toString());
        if (query.lastError().isValid())
            reason = query.lastError().text();
    }
    if (!reason.isEmpty())
        *error = QObject::tr("a sua descrição não pode ser lida (%1)").arg(reason);
    return facts;
}

// What a backup holds that none of ours does (a trigger, a view, an index, a virtual table), in
// words; empty when it holds only tables, which are read by name and never run. Reading the
// list of a file's contents runs nothing of it.
QString foreignContent(QSqlDatabase &db, QString *error)
{
    // An empty answer means either that nothing foreign was found or that the list could not be
    // read; error tells the two apart. The first foreign item ends the search.
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("SELECT type, name, sql FROM sqlite_master"), {}, error))
        return QString();
    while (query.next()) {
        const QString type = query.value(0).toString();
        const QString name = query.value(1).toString();
        const QString sql = query.value(2).toString();
        // The indexes SQLite makes for primary keys have no statement.
        if (type == QLatin1String("index") && query.value(2).isNull())
            continue;
        // SQLite lists virtual tables under the type "table" too, so the statement decides:
        // "CREATE TABLE ..." is passed over, "CREATE VIRTUAL TABLE ..." goes on to the last
        // return.
        if (type == QLatin1String("table") &&
            !sql.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
            continue;
        if (type == QLatin1String("trigger"))
            return QObject::tr("um gatilho (trigger) %1").arg(name);
        if (type == QLatin1String("view"))
            return QObject::tr("uma visão (view) %1").arg(name);
        if (type == QLatin1String("index"))
            return QObject::tr("um índice %1").arg(name);
        return QObject::tr("uma tabela virtual %1").arg(name);
    }
    return QString();
}

// How a backup's table differs from the program's layout of it, in words; empty when it is laid
// out the same (names, types and order of its fields, and nothing more).
QString layoutDifference(QSqlDatabase &db, const CarriedTable &table)
{
    const CarriedTable::Layout &layout = table.layout();
    const QStringList &wanted = layout.described;
    const QStringList found = columnsOf(db, table.name);
    // columnsOf() also gives an empty list when its query fails, so both cases are reported as a
    // missing table.
    if (found.isEmpty())
        return QObject::tr("falta a tabela %1").arg(table.label());
    // Running to the longer of the two lists finds a missing field as well as an extra one, and
    // the two guards keep at(i) in range. With 4 fields wanted and 5 found, i = 4 reaches the
    // second guard and names the extra field; with 5 wanted and 4 found, i = 4 stops at the first.
    for (int i = 0; i < qMax(wanted.size(), found.size()); ++i) {
        if (i >= found.size())
            return QObject::tr("falta o campo %1 da tabela %2")
                .arg(layout.names.at(i), table.label());
        if (i >= wanted.size())
            return QObject::tr("a tabela %1 tem o campo %2, que não é do Talvix")
                .arg(table.label(), found.at(i).section(QLatin1Char(' '), 0, 0));
        if (found.at(i).compare(wanted.at(i), Qt::CaseInsensitive) != 0)
            return QObject::tr("o campo %1 da tabela %2 é \"%3\" em vez de \"%4\"")
                .arg(i + 1)
                .arg(table.label(), found.at(i), wanted.at(i));
    }
    // The field descriptions leave out defaults, checks and collations, so the stored statement
    // must also equal the layout's, this time with case counting.
    QSqlQuery query(db);
    QString error;
    if (!run(query,
             QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"),
             {table.name}, &error) ||
        !query.next() || query.value(0).toString() != layout.sql)
        return QObject::tr("a tabela %1 não foi criada como as do Talvix").arg(table.label());
    return QString();
}

// The description of an open backup; nothing when it has none of ours or its counts are not
// record counts.
std::optional<BackupInfo> describe(QSqlDatabase &db, QString *error)
{
    // Nothing comes back in two ways: with error left empty the file is not a backup of ours, with
    // error set it is a damaged one. open() chooses its message by that.
    const QHash<QString, QString> facts = factsOf(db, error);
    const QString format = facts.value(QStringLiteral("formato"));
    if (format != Format && format != FormatWithoutSums)
        return std::nullopt;
    BackupInfo info;
    info.date = QDateTime::fromString(facts.value(QStringLiteral("data")), Qt::ISODateWithMs);
    info.version = facts.value(QStringLiteral("versao"));
    info.automatic = facts.value(QStringLiteral("automatica")) == QLatin1String("1");
    info.fingerprint = facts.value(QStringLiteral("impressao"));
    // Says that the backup carries sums, not that they have been compared; check() compares them
    // and takes the format from this flag.
    info.verified = format == Format;
    QSqlQuery query(db);
    QString reason;
    // Counts are appended in the order of TableDefinition::all() and check() finds them by
    // table.index, so no table may be skipped: a missing count ends the reading.
    for (const TableDefinition &table : TableDefinition::all()) {
        if (!run(query, QStringLiteral("SELECT registros FROM %1 WHERE tabela = ?").arg(CountTable),
                 {table.sqlName()}, &reason) ||
            !query.next()) {
            *error =
                QObject::tr("a contagem de registros de %1 não pode ser lida (%2)")
                    .arg(table.fileName(), reason.isEmpty() ? query.lastError().text() : reason);
            return std::nullopt;
        }
        const qint64 count = query.value(0).toLongLong();
        // The range is tested on the 64-bit value, before the cast to int: 2147483647 passes,
        // while 2147483648 and -1 are refused.
        if (count < 0 || count > INT_MAX) {
            *error = QObject::tr("a contagem de registros de %1 não é válida (%2)")
                         .arg(table.fileName())
                         .arg(count);
            return std::nullopt;
        }
        info.counts << int(count);
    }
    return info;
}

} // namespace

std::optional<BackupInfo> BackupReader::open(SqlConnection &in, const QString &file, QString *error)
{
    const QFileInfo about(file);
    const QString alien =
        QObject::tr("O arquivo %1 não é uma cópia de segurança do Talvix.").arg(shown(file));
    if (about.isDir()) {
        *error =
            QObject::tr("%1 é uma pasta, não uma cópia de segurança do Talvix.").arg(shown(file));
        return std::nullopt;
    }
    if (!about.exists()) {
        *error = QObject::tr("O arquivo %1 não foi encontrado.").arg(shown(file));
        return std::nullopt;
    }
    // The header is tested before SQLite gets the file, so that a text or picture named like a
    // backup is reported as not ours instead of as damaged.
    if (!about.isFile() || !hasSqliteHeader(file)) {
        *error = alien;
        return std::nullopt;
    }
    QString reason;
    if (!in.open(file, SqlConnection::Mode::Inspect)) {
        *error = QObject::tr("A cópia de segurança %1 está danificada: o arquivo não pode ser "
                             "lido (%2).")
                     .arg(shown(file), in.lastError().text());
        return std::nullopt;
    }
    // A file without our description table is some other database; nothing else of it is read.
    QSqlQuery own(in.database());
    const bool ours =
        run(own, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ? COLLATE NOCASE"),
            {CopyTable}, &reason) &&
        own.next();
    own.finish();
    const QString foreign = ours ? foreignContent(in.database(), &reason) : QString();
    // Must come before the two tests below: a failed query also leaves ours false or foreign
    // empty, and a damaged list would then pass for a file that is not ours or for one with
    // nothing foreign in it.
    if (!reason.isEmpty()) {
        *error = QObject::tr("A cópia de segurança %1 está danificada: a lista do seu conteúdo "
                             "não pode ser lida (%2).")
                     .arg(shown(file), reason);
        return std::nullopt;
    }
    if (!foreign.isEmpty()) {
        *error = QObject::tr("A cópia de segurança %1 foi alterada: ela contém %2, que nenhuma "
                             "cópia do Talvix tem.")
                     .arg(shown(file), foreign);
        return std::nullopt;
    }
    if (!ours) {
        *error = alien;
        return std::nullopt;
    }
    std::optional<BackupInfo> info = describe(in.database(), &reason);
    if (!info && !reason.isEmpty())
        *error =
            QObject::tr("A cópia de segurança %1 está danificada: %2.").arg(shown(file), reason);
    else if (!info)
        *error = alien;
    return info;
}

bool BackupReader::check(QSqlDatabase &db, const QString &file, const BackupInfo &info,
                         QString *error)
{
    const auto refuse = [&](const QString &text, const QString &reason) {
        *error = text.arg(shown(file), reason);
        return false;
    };
    const QString damaged = QObject::tr("A cópia de segurança %1 está danificada: %2.");
    const QString altered = QObject::tr("A cópia de segurança %1 foi alterada ou está danificada: "
                                        "%2.");
    QString reason;
    {
        QSqlQuery check(db);
        if (!run(check, QStringLiteral("PRAGMA integrity_check"), {}, &reason))
            return refuse(damaged,
                          QObject::tr("as páginas do arquivo não conferem (%1)").arg(reason));
        QStringList problems;
        // integrity_check answers with a single row "ok" or with rows describing problems.
        // Comparing the whole list refuses an empty answer too; the message quotes at most three
        // problems.
        while (check.next())
            problems << check.value(0).toString();
        if (problems != QStringList{QStringLiteral("ok")})
            return refuse(damaged, QObject::tr("as páginas do arquivo não conferem (%1)")
                                       .arg(problems.mid(0, 3).join(QStringLiteral("; "))));
    }
    for (const CarriedTable &table : CarriedTable::all()) {
        // Backups without sums carried only the three tables.
        if (!table.own && !info.verified)
            continue;
        const QString difference = layoutDifference(db, table);
        if (!difference.isEmpty())
            return refuse(damaged, difference);
        QSqlQuery query(db);
        // In the older format the expected count is the one describe() read. With sums it is
        // replaced by the count in this table's own row, so the 0 given to a table without own is
        // never compared: such a table gets here only when verified is set.
        qint64 count = table.own ? info.counts.at(table.index) : 0;
        QString sum;
        if (info.verified) {
            if (!run(query,
                     QStringLiteral("SELECT registros, soma FROM %1 WHERE tabela = ?")
                         .arg(CountTable),
                     {table.name}, &reason) ||
                !query.next())
                return refuse(damaged,
                              QObject::tr("falta a descrição da tabela %1").arg(table.label()));
            count = query.value(0).toLongLong();
            sum = query.value(1).toString();
        }
        if (!run(query, QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table.name)), {},
                 &reason) ||
            !query.next())
            return refuse(
                damaged,
                QObject::tr("a tabela %1 não pode ser lida (%2)").arg(table.label(), reason));
        if (query.value(0).toLongLong() != count)
            return refuse(damaged, QObject::tr("a tabela %1 tem %2 registros em vez de %3")
                                       .arg(table.label())
                                       .arg(query.value(0).toLongLong())
                                       .arg(count));
        // Sums are compared once the counts agree, with the same call the writer makes on its
        // copy. If 120 records are described, 119 found are reported as damage, while 120 with a
        // different sum are reported as altered or damaged.
        if (info.verified && RecordSum::ofTable(db, QStringLiteral("main"), table, &reason) != sum)
            return refuse(altered,
                          QObject::tr("os registros de %1 não conferem").arg(table.label()));
    }
    if (!info.verified)
        return true;
    QSqlQuery files(db);
    if (!run(files, QStringLiteral("SELECT nome, conteudo, soma FROM %1").arg(FileTable), {},
             &reason))
        return refuse(
            damaged,
            QObject::tr("a lista dos arquivos guardados não pode ser lida (%1)").arg(reason));
    // A backup made when there were no kept files has no rows here and passes. The sum is taken
    // over the stored bytes, as copyTables() took it when writing them.
    while (files.next()) {
        if (RecordSum::ofBytes(files.value(1).toByteArray()) != files.value(2).toString())
            return refuse(altered, QObject::tr("o arquivo %1 guardado nela não confere")
                                       .arg(files.value(0).toString()));
    }
    return true;
}
