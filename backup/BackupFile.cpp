#include "backup/BackupFile.h"

#include "storage/DatabaseDirectory.h"
#include "storage/SqlConnection.h"
#include "storage/TableDefinition.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace {

// Marks a file as a backup of ours, and the layout of its own tables.
const QString Format = QStringLiteral("Talvix cópia de segurança 1");

// Opens a connection on a new, empty database file of ours, with URIs understood, so that the
// tables attached to it can be attached read-only.
bool openNew(SqlConnection &connection, const QString &file, QString *error)
{
    QFile empty(file);
    if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = empty.errorString();
        return false;
    }
    empty.close();
    if (connection.open(file, SqlConnection::Mode::ReadWrite))
        return true;
    *error = SqlConnection::errorText(connection.lastError());
    return false;
}

// Runs one statement with its values bound in order; on failure the database layer's text.
bool run(QSqlQuery &query, const QString &sql, const QVariantList &values, QString *error)
{
    query.setForwardOnly(true);
    bool ok = query.prepare(sql);
    if (ok) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok)
        *error = query.lastError().text();
    return ok;
}

bool run(QSqlDatabase &db, const QString &sql, const QVariantList &values, QString *error)
{
    QSqlQuery query(db);
    return run(query, sql, values, error);
}

// A file to attach, by a URI with its mode, so that a missing file fails instead of becoming an
// empty database. The tables are attached for reading and writing although only read: a reader
// that may not write leaves a table's log files behind it, where the last one to close the table
// would otherwise remove them.
enum class Access
{
    ReadOnly,
    ReadWrite
};
QString uriOf(const QString &file, Access access)
{
    return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded) +
           (access == Access::ReadOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw"));
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString shown(const QString &file)
{
    return QDir::toNativeSeparators(file);
}

// Moves a file onto a name, replacing what is there, in one step where the system allows it.
bool replaceFile(const QString &from, const QString &to, QString *error)
{
    std::error_code code;
    std::filesystem::rename(std::filesystem::u8path(from.toStdString()),
                            std::filesystem::u8path(to.toStdString()), code);
    if (code)
        *error = QString::fromLocal8Bit(code.message());
    return !code;
}

bool copyTables(QSqlDatabase &db, const QString &dir, bool automatic, QString *error)
{
    // Taken before the tables are attached, which gives them companion files for a while.
    const QString fingerprint = BackupFile::fingerprint(dir);
    const QList<TableDefinition> &tables = TableDefinition::all();
    for (int i = 0; i < tables.size(); ++i) {
        const QString file = DatabaseDirectory::tableFile(dir, tables.at(i).fileName());
        if (!QFileInfo(file).isFile()) {
            *error = QObject::tr("a tabela %1 não foi encontrada").arg(shown(file));
            return false;
        }
        if (!run(db, QStringLiteral("ATTACH DATABASE ? AS t%1").arg(i),
                 {uriOf(file, Access::ReadWrite)}, error))
            return false;
    }
    if (!run(db, QStringLiteral("BEGIN"), {}, error) ||
        !run(db, QStringLiteral("CREATE TABLE TalvixCopia (chave TEXT PRIMARY KEY, valor TEXT)"),
             {}, error) ||
        !run(db,
             QStringLiteral("CREATE TABLE TalvixTabela (tabela TEXT PRIMARY KEY, arquivo TEXT, "
                            "registros INTEGER, versao INTEGER)"),
             {}, error) ||
        !run(db,
             QStringLiteral("CREATE TABLE TalvixEsquema (tabela TEXT, ordem INTEGER, sql TEXT)"),
             {}, error))
        return false;

    for (int i = 0; i < tables.size(); ++i) {
        const TableDefinition &table = tables.at(i);
        const QString source = QStringLiteral("t%1").arg(i);
        // The table's own statements (the table first, then its indexes), so that a restored
        // table is laid out exactly as the copied one.
        QSqlQuery schema(db);
        if (!run(schema,
                 QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE tbl_name = ? COLLATE "
                                "NOCASE AND sql IS NOT NULL ORDER BY type = 'table' DESC, rowid")
                     .arg(source),
                 {table.sqlName()}, error))
            return false;
        QStringList statements;
        while (schema.next())
            statements << schema.value(0).toString();
        schema.finish();
        if (statements.isEmpty() || !statements.first().startsWith(QLatin1String("CREATE TABLE"))) {
            *error = QObject::tr("o arquivo %1 não é uma tabela do Talvix")
                         .arg(shown(DatabaseDirectory::tableFile(dir, table.fileName())));
            return false;
        }
        for (int n = 0; n < statements.size(); ++n) {
            if (!run(db, QStringLiteral("INSERT INTO TalvixEsquema VALUES (?, ?, ?)"),
                     {table.sqlName(), n, statements.at(n)}, error))
                return false;
        }
        QSqlQuery facts(db);
        if (!run(db, statements.first(), {}, error) ||
            !run(db,
                 QStringLiteral("INSERT INTO main.%1 SELECT * FROM %2.%1")
                     .arg(quoted(table.sqlName()), source),
                 {}, error) ||
            !run(facts, QStringLiteral("PRAGMA %1.user_version").arg(source), {}, error) ||
            !facts.next())
            return false;
        const int version = facts.value(0).toInt();
        if (!run(facts, QStringLiteral("SELECT count(*) FROM main.%1").arg(quoted(table.sqlName())),
                 {}, error) ||
            !facts.next())
            return false;
        const int count = facts.value(0).toInt();
        facts.finish();
        if (!run(db, QStringLiteral("INSERT INTO TalvixTabela VALUES (?, ?, ?, ?)"),
                 {table.sqlName(), table.fileName(), count, version}, error))
            return false;
    }

    const QList<QPair<QString, QString>> facts = {
        {QStringLiteral("formato"), Format},
        {QStringLiteral("data"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("versao"), QStringLiteral(TALVIX_VERSION)},
        {QStringLiteral("automatica"), automatic ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("impressao"), fingerprint},
    };
    for (const auto &fact : facts) {
        if (!run(db, QStringLiteral("INSERT INTO TalvixCopia VALUES (?, ?)"),
                 {fact.first, fact.second}, error))
            return false;
    }
    if (!run(db, QStringLiteral("COMMIT"), {}, error))
        return false;
    for (int i = 0; i < tables.size(); ++i) {
        if (!run(db, QStringLiteral("DETACH DATABASE t%1").arg(i), {}, error))
            return false;
    }
    return true;
}

// The description of an open backup; nothing when it has none of ours.
std::optional<BackupInfo> describe(QSqlDatabase &db)
{
    QSqlQuery query(db);
    QString error;
    if (!run(query, QStringLiteral("SELECT chave, valor FROM TalvixCopia"), {}, &error))
        return std::nullopt;
    QHash<QString, QString> facts;
    while (query.next())
        facts.insert(query.value(0).toString(), query.value(1).toString());
    if (facts.value(QStringLiteral("formato")) != Format)
        return std::nullopt;
    BackupInfo info;
    info.date = QDateTime::fromString(facts.value(QStringLiteral("data")), Qt::ISODateWithMs);
    info.version = facts.value(QStringLiteral("versao"));
    info.automatic = facts.value(QStringLiteral("automatica")) == QLatin1String("1");
    info.fingerprint = facts.value(QStringLiteral("impressao"));
    for (const TableDefinition &table : TableDefinition::all()) {
        if (!run(query, QStringLiteral("SELECT registros FROM TalvixTabela WHERE tabela = ?"),
                 {table.sqlName()}, &error) ||
            !query.next())
            return std::nullopt;
        info.counts << query.value(0).toInt();
    }
    return info;
}

bool hasSqliteHeader(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) && in.read(16) == QByteArray("SQLite format 3", 16);
}

// What stands at a table's path when it is not one of our tables, in words; empty when the path
// is free or holds one of ours, which a restore may replace.
QString notOurTable(const QString &file, const TableDefinition &table)
{
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        return QString();
    QString other = DatabaseDirectory::whatIsAt(file);
    if (!other.isEmpty())
        return other;
    if (info.isSymLink())
        return QObject::tr("um atalho para %1").arg(shown(info.symLinkTarget()));
    other = QObject::tr("um arquivo que não é uma tabela do Talvix");
    if (!hasSqliteHeader(file))
        return other;
    SqlConnection connection;
    if (!connection.open(file, SqlConnection::Mode::Inspect) ||
        !table.layoutError(connection.database()).isEmpty())
        return other;
    return QString();
}

// Fills a new table file from the backup attached as "copia", from the statements kept there.
bool fillTable(QSqlDatabase &db, const QString &backup, const TableDefinition &table, int count,
               QString *error)
{
    if (!run(db, QStringLiteral("ATTACH DATABASE ? AS copia"), {uriOf(backup, Access::ReadOnly)},
             error) ||
        !run(db, QStringLiteral("BEGIN"), {}, error))
        return false;
    QSqlQuery query(db);
    if (!run(query,
             QStringLiteral("SELECT sql FROM copia.TalvixEsquema WHERE tabela = ? ORDER BY ordem"),
             {table.sqlName()}, error))
        return false;
    QStringList statements;
    while (query.next())
        statements << query.value(0).toString();
    for (const QString &statement : statements) {
        if (!run(db, statement, {}, error))
            return false;
    }
    if (!run(query, QStringLiteral("SELECT versao FROM copia.TalvixTabela WHERE tabela = ?"),
             {table.sqlName()}, error) ||
        !query.next())
        return false;
    const int version = query.value(0).toInt();
    if (!run(db,
             QStringLiteral("INSERT INTO main.%1 SELECT * FROM copia.%1")
                 .arg(quoted(table.sqlName())),
             {}, error) ||
        !run(db, QStringLiteral("PRAGMA main.user_version = %1").arg(version), {}, error) ||
        !run(query, QStringLiteral("SELECT count(*) FROM main.%1").arg(quoted(table.sqlName())), {},
             error) ||
        !query.next())
        return false;
    if (query.value(0).toInt() != count) {
        *error = QObject::tr("a tabela %1 não ficou com os %2 registros da cópia")
                     .arg(table.fileName())
                     .arg(count);
        return false;
    }
    query.finish();
    // Kept with a write-ahead log, as every table is made.
    return run(db, QStringLiteral("COMMIT"), {}, error) &&
           run(db, QStringLiteral("DETACH DATABASE copia"), {}, error) &&
           run(db, QStringLiteral("PRAGMA journal_mode = WAL"), {}, error);
}

// Makes room for a temporary file of ours: a file left by an earlier attempt goes, anything
// else stays and stops the work.
bool clearTemporary(const QString &file, QString *error)
{
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isFile() && !info.isSymLink() && QFile::remove(file))
        return true;
    *error = QObject::tr("não foi possível usar o nome %1: já existe algo com esse nome")
                 .arg(shown(file));
    return false;
}

} // namespace

bool BackupFile::write(const QString &dir, const QString &file, bool automatic, QString *error)
{
    const QString partial = file + QStringLiteral(".parcial");
    QString reason;
    bool ok = clearTemporary(partial, &reason);
    if (ok) {
        SqlConnection out;
        ok = openNew(out, partial, &reason) && copyTables(out.database(), dir, automatic, &reason);
    }
    ok = ok && replaceFile(partial, file, &reason);
    if (!ok) {
        QFile::remove(partial);
        *error = QObject::tr("Não foi possível gravar a cópia de segurança %1: %2")
                     .arg(shown(file), reason);
    }
    return ok;
}

std::optional<BackupInfo> BackupFile::info(const QString &file)
{
    if (!hasSqliteHeader(file))
        return std::nullopt;
    SqlConnection in;
    if (!in.open(file, SqlConnection::Mode::ReadOnly))
        return std::nullopt;
    return describe(in.database());
}

std::optional<BackupInfo> BackupFile::read(const QString &file, QString *error)
{
    if (!QFileInfo(file).isFile()) {
        *error = QObject::tr("O arquivo %1 não foi encontrado.").arg(shown(file));
        return std::nullopt;
    }
    const QString alien =
        QObject::tr("O arquivo %1 não é uma cópia de segurança do Talvix.").arg(shown(file));
    if (!hasSqliteHeader(file)) {
        *error = alien;
        return std::nullopt;
    }
    const auto damaged = [&](const QString &reason) {
        *error =
            QObject::tr("A cópia de segurança %1 está danificada: %2").arg(shown(file), reason);
        return std::nullopt;
    };
    SqlConnection in;
    QString reason;
    if (!in.open(file, SqlConnection::Mode::ReadOnly))
        return damaged(SqlConnection::errorText(in.lastError()));
    {
        QSqlQuery check(in.database());
        if (!run(check, QStringLiteral("PRAGMA quick_check"), {}, &reason))
            return damaged(reason);
        QStringList problems;
        while (check.next())
            problems << check.value(0).toString();
        if (problems != QStringList{QStringLiteral("ok")})
            return damaged(problems.join(QStringLiteral("; ")));
    }
    std::optional<BackupInfo> info = describe(in.database());
    if (!info) {
        *error = alien;
        return std::nullopt;
    }
    const QList<TableDefinition> &tables = TableDefinition::all();
    for (int i = 0; i < tables.size(); ++i) {
        const TableDefinition &table = tables.at(i);
        QSqlQuery query(in.database());
        if (!run(query, QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table.sqlName())), {},
                 &reason))
            return damaged(reason);
        QSet<QString> columns;
        while (query.next())
            columns.insert(query.value(1).toString().toLower());
        QStringList wanted = {QStringLiteral("_id"), QStringLiteral("_ordem")};
        for (const FieldDef &field : table.fields())
            wanted << field.name.toLower();
        for (const QString &column : wanted) {
            if (!columns.contains(column))
                return damaged(
                    QObject::tr("falta o campo %1 da tabela %2").arg(column, table.fileName()));
        }
        if (!run(query, QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table.sqlName())), {},
                 &reason) ||
            !query.next())
            return damaged(reason);
        if (query.value(0).toInt() != info->counts.at(i))
            return damaged(QObject::tr("a tabela %1 tem %2 registros em vez de %3")
                               .arg(table.fileName())
                               .arg(query.value(0).toInt())
                               .arg(info->counts.at(i)));
        if (!run(query, QStringLiteral("SELECT count(*) FROM TalvixEsquema WHERE tabela = ?"),
                 {table.sqlName()}, &reason) ||
            !query.next() || query.value(0).toInt() == 0)
            return damaged(QObject::tr("falta a descrição da tabela %1").arg(table.fileName()));
    }
    return info;
}

bool BackupFile::restore(const QString &file, const QString &dir, QString *error)
{
    const std::optional<BackupInfo> info = read(file, error);
    if (!info)
        return false;

    struct Step
    {
        QString target;
        QString fresh;
        QString previous;
        bool movedOld = false;
        bool movedNew = false;
    };
    QList<Step> steps;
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
    // First every new table, complete, under its temporary name.
    for (int i = 0; ok && i < tables.size(); ++i) {
        Step step;
        step.target = DatabaseDirectory::tableFile(dir, tables.at(i).fileName());
        step.fresh = step.target + QStringLiteral(".restaurando");
        step.previous = step.target + QStringLiteral(".anterior");
        ok = clearTemporary(step.fresh, &reason);
        if (!ok)
            break;
        steps << step;
        {
            SqlConnection out;
            ok = openNew(out, step.fresh, &reason) &&
                 fillTable(out.database(), file, tables.at(i), info->counts.at(i), &reason);
        }
        if (ok)
            QFile::setPermissions(step.fresh, QFile::ReadOwner | QFile::WriteOwner);
    }
    // A table still open somewhere has its log beside it, which would be read into the new table
    // of the same name.
    for (int i = 0; ok && i < steps.size(); ++i) {
        for (const QString &companion :
             {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
            if (ok && QFileInfo::exists(steps.at(i).target + companion)) {
                reason =
                    QObject::tr("a tabela %1 ainda está aberta").arg(shown(steps.at(i).target));
                ok = false;
            }
        }
    }
    // Then the three take the tables' names; the old tables step aside until all are in place.
    for (int i = 0; ok && i < steps.size(); ++i) {
        Step &step = steps[i];
        if (QFileInfo::exists(step.target)) {
            if (QFileInfo::exists(step.previous) || QFileInfo(step.previous).isSymLink() ||
                !QFile::rename(step.target, step.previous)) {
                reason = QObject::tr("não foi possível pôr de lado a tabela %1 como %2")
                             .arg(shown(step.target), shown(step.previous));
                ok = false;
                break;
            }
            step.movedOld = true;
        }
        if (!QFile::rename(step.fresh, step.target)) {
            reason = QObject::tr("não foi possível pôr a nova tabela no lugar de %1")
                         .arg(shown(step.target));
            ok = false;
            break;
        }
        step.movedNew = true;
    }
    if (!ok) {
        for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
            if (step->movedNew)
                QFile::rename(step->target, step->fresh);
            if (step->movedOld)
                QFile::rename(step->previous, step->target);
        }
    }
    for (const Step &step : steps) {
        if (ok)
            QFile::remove(step.previous);
        else
            QFile::remove(step.fresh);
    }
    if (!ok)
        *error = QObject::tr("Não foi possível restaurar a cópia de segurança %1: %2. As tabelas "
                             "ficaram como estavam.")
                     .arg(shown(file), reason);
    return ok;
}

QString BackupFile::fingerprint(const QString &dir)
{
    QStringList parts;
    for (const TableDefinition &table : TableDefinition::all()) {
        const QString file = DatabaseDirectory::tableFile(dir, table.fileName());
        for (const QString &name : {file, file + QStringLiteral("-wal")}) {
            const QFileInfo info(name);
            if (info.exists())
                parts << QStringLiteral("%1:%2:%3")
                             .arg(info.fileName())
                             .arg(info.size())
                             .arg(info.lastModified().toMSecsSinceEpoch());
        }
    }
    return parts.join(QLatin1Char(';'));
}
