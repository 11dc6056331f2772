#include "backup/BackupFile.h"

#include "core/Product.h"
#include "storage/Company.h"
#include "storage/DatabaseDirectory.h"
#include "storage/PortfolioTables.h"
#include "storage/PrivateFile.h"
#include "storage/SqlConnection.h"
#include "storage/TableDefinition.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QtEndian>

#include <climits>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// Marks a file as a backup of ours, and the layout of its own tables.
const QString Format = QStringLiteral("Talvix cópia de segurança 2");
// Backups written before they carried sums and kept files.
const QString FormatWithoutSums = QStringLiteral("Talvix cópia de segurança 1");

const QString PartialSuffix = QStringLiteral(".parcial");
const QString LockSuffix = QStringLiteral(".lock");

// The description tables of a backup; anything else in it but the three tables is refused.
const QString CopyTable = QStringLiteral("TalvixCopia");
const QString CountTable = QStringLiteral("TalvixTabela");
const QString FileTable = QStringLiteral("TalvixArquivo");
// Kept by backups without sums: the tables' statements, never run.
const QString OldSchemaTable = QStringLiteral("TalvixEsquema");

QString shown(const QString &file)
{
    return QDir::toNativeSeparators(file);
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

// Opens a connection on a new, empty database file (created by the caller), with URIs understood
// so that other files can be attached by a URI with their mode.
bool openFile(SqlConnection &connection, const QString &file, QString *error)
{
    if (connection.open(file, SqlConnection::Mode::ReadWrite))
        return true;
    *error = SqlConnection::errorText(connection.lastError());
    return false;
}

bool createEmpty(const QString &file, QString *error)
{
    QFile empty(file);
    if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = empty.errorString();
        return false;
    }
    PrivateFile::restrict(file);
    return true;
}

// A file to attach, by a URI with its mode, so that a missing file fails instead of becoming an
// empty database. The live tables are attached for reading and writing although only read: a
// reader that may not write leaves a table's log files behind it, where the last one to close
// the table would otherwise remove them. A backup is attached immutable: no log beside it is
// read, and none is made.
enum class Access
{
    Backup,
    Table
};
QString uriOf(const QString &file, Access access)
{
    return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded) +
           (access == Access::Backup ? QStringLiteral("?mode=ro&immutable=1")
                                     : QStringLiteral("?mode=rw"));
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The columns of a table as SQLite describes them, hidden ones included: name, type, whether
// it may be null and its place in the primary key; names (when given) gets the names alone.
QStringList columnsOf(QSqlDatabase &db, const QString &table, QStringList *names = nullptr)
{
    QSqlQuery query(db);
    QString error;
    QStringList columns;
    if (!run(query, QStringLiteral("PRAGMA table_xinfo(%1)").arg(quoted(table)), {}, &error))
        return columns;
    while (query.next()) {
        columns << QStringLiteral("%1 %2%3%4%5")
                       .arg(query.value(1).toString(), query.value(2).toString().toUpper(),
                            query.value(3).toInt() ? QStringLiteral(" NOT NULL") : QString(),
                            query.value(5).toInt() ? QStringLiteral(" PRIMARY KEY") : QString(),
                            query.value(6).toInt() ? QStringLiteral(" oculto") : QString());
        if (names)
            *names << query.value(1).toString();
    }
    return columns;
}

// A table a backup carries: one of the three, or one the portfolio keeps inside a check table's
// file; always made from the program's own statement.
struct Carried
{
    const TableDefinition *file = nullptr;
    // Of file in TableDefinition::all().
    int index = 0;
    QString name;
    QString create;
    // The file's own table, not one kept beside it.
    bool own = false;

    QString label() const
    {
        return own ? file->fileName() : QObject::tr("%1 de %2").arg(name, file->fileName());
    }
};

const QList<Carried> &carriedTables()
{
    static const QList<Carried> carried = [] {
        QList<Carried> list;
        const QList<TableDefinition> &tables = TableDefinition::all();
        for (int i = 0; i < tables.size(); ++i) {
            list.append(
                {&tables.at(i), i, tables.at(i).sqlName(), tables.at(i).createStatement(), true});
            for (const PortfolioTables::Table &beside : PortfolioTables::beside(tables.at(i)))
                list.append({&tables.at(i), i, beside.name, beside.create, false});
        }
        return list;
    }();
    return carried;
}

// A table as SQLite describes it once made from the program's statement in an empty database:
// each column, the column names and the statement as SQLite keeps it.
struct Layout
{
    QStringList described;
    QStringList names;
    QString sql;
};

const Layout &layoutOf(const Carried &table)
{
    // Made once, for every thread that writes or reads a backup.
    static const QHash<QString, Layout> layouts = [] {
        QHash<QString, Layout> made;
        for (const Carried &carried : carriedTables()) {
            Layout layout;
            SqlConnection memory;
            QString error;
            if (memory.open(QStringLiteral(":memory:"), SqlConnection::Mode::Create) &&
                run(memory.database(), carried.create, {}, &error)) {
                layout.described = columnsOf(memory.database(), carried.name, &layout.names);
                QSqlQuery statement(memory.database());
                if (run(statement, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"),
                        {carried.name}, &error) &&
                    statement.next())
                    layout.sql = statement.value(0).toString();
            }
            made.insert(carried.name, layout);
        }
        return made;
    }();
    return layouts.find(table.name).value();
}

// Every column of a table, in the order of its definition.
QString columnList(const Carried &table)
{
    QStringList columns;
    for (const QString &name : layoutOf(table).names)
        columns << quoted(name);
    return columns.join(QStringLiteral(", "));
}

// One value into the sum: its SQLite type as a letter, its length and its bytes (integers and
// reals as 8 bytes, big-endian; texts in UTF-8).
void addValue(QCryptographicHash &hash, const QVariant &value)
{
    char type = 'T';
    QByteArray bytes;
    if (value.isNull()) {
        type = 'N';
    } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        type = 'I';
        bytes.resize(8);
        qToBigEndian<qint64>(value.toLongLong(), bytes.data());
    } else if (value.typeId() == QMetaType::Double) {
        type = 'R';
        bytes.resize(8);
        qToBigEndian<double>(value.toDouble(), bytes.data());
    } else if (value.typeId() == QMetaType::QByteArray) {
        type = 'B';
        bytes = value.toByteArray();
    } else {
        bytes = value.toString().toUtf8();
    }
    char length[4];
    qToBigEndian<quint32>(quint32(bytes.size()), length);
    hash.addData(QByteArrayView(&type, 1));
    hash.addData(QByteArrayView(length, 4));
    hash.addData(bytes);
}

// The SHA-256 of every column of every record of a table, in the order of its key, in hex;
// empty with error set when the table cannot be read.
QString recordSum(QSqlDatabase &db, const QString &schema, const Carried &table, QString *error)
{
    QSqlQuery query(db);
    if (!run(query,
             QStringLiteral("SELECT %1 FROM %2.%3 ORDER BY rowid")
                 .arg(columnList(table), schema, quoted(table.name)),
             {}, error))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const int columns = layoutOf(table).names.size();
    while (query.next()) {
        for (int i = 0; i < columns; ++i)
            addValue(hash, query.value(i));
    }
    if (query.lastError().isValid()) {
        *error = query.lastError().text();
        return QString();
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString fileSum(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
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

    for (const Carried &table : carriedTables()) {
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
        if (!run(db, table.create, {}, error) ||
            (present &&
             !run(db,
                  QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%1 ORDER BY rowid")
                      .arg(quoted(table.name), columnList(table), source),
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
        if (!run(facts, QStringLiteral("SELECT count(*) FROM main.%1").arg(quoted(table.name)), {},
                 error) ||
            !facts.next())
            return false;
        const qint64 count = facts.value(0).toLongLong();
        facts.finish();
        const QString sum = recordSum(db, QStringLiteral("main"), table, error);
        if (sum.isEmpty() ||
            !run(db, QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?)").arg(CountTable),
                 {table.name, table.file->fileName(), count, version, sum}, error))
            return false;
    }
    for (const QString &name : BackupFile::keptFiles()) {
        QFile kept(DatabaseDirectory::tableFile(dir, name));
        if (!kept.exists())
            continue;
        if (!kept.open(QIODevice::ReadOnly)) {
            *error = QObject::tr("não foi possível ler o arquivo %1 (%2)")
                         .arg(shown(kept.fileName()), kept.errorString());
            return false;
        }
        const QByteArray bytes = kept.readAll();
        if (!run(db, QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(FileTable),
                 {name, bytes, fileSum(bytes)}, error))
            return false;
    }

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
    for (int i = 0; i < tables.size(); ++i) {
        if (!run(db, QStringLiteral("DETACH DATABASE t%1").arg(i), {}, error))
            return false;
    }
    return true;
}

// A temporary file beside a backup being written, that no other writer uses: held by a lock file
// while it is written. One whose writer was killed is taken over and cleared; anything else at a
// temporary name is left alone and the next name is tried.
class Partial
{
public:
    bool make(const QString &file, QString *error)
    {
        for (int n = 1; n < 100; ++n) {
            const QString path = file + PartialSuffix + (n > 1 ? QString::number(n) : QString());
            const bool left = QFileInfo::exists(path + LockSuffix);
            auto lock = std::make_unique<QLockFile>(path + LockSuffix);
            lock->setStaleLockTime(0);
            if (!lock->tryLock(0))
                continue;
            const QFileInfo info(path);
            if (left && info.isFile() && !info.isSymLink())
                QFile::remove(path);
            QString reason;
            if (!createEmpty(path, &reason))
                continue;
            m_lock = std::move(lock);
            m_path = path;
            return true;
        }
        *error = QObject::tr("não há nome livre para um arquivo temporário ao lado de %1")
                     .arg(shown(file));
        return false;
    }
    const QString &path() const { return m_path; }
    // Gives the file up: it is gone (moved into place) or removed now.
    void discard()
    {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
        m_lock.reset();
    }
    // Removes the temporary files of writers that were killed in folder.
    static void clearLeftovers(const QString &folder)
    {
        const QStringList locks = QDir(folder).entryList(
            {QLatin1Char('*') + PartialSuffix + QLatin1Char('*') + LockSuffix}, QDir::Files);
        for (const QString &name : locks) {
            const QString lockPath = QDir(folder).filePath(name);
            QLockFile lock(lockPath);
            lock.setStaleLockTime(0);
            const QString path = lockPath.chopped(LockSuffix.size());
            const QFileInfo info(path);
            if (lock.tryLock(0) && info.isFile() && !info.isSymLink())
                QFile::remove(path);
        }
    }

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_path;
};

// The facts of a backup's description table; error set when it cannot be read.
QHash<QString, QString> factsOf(QSqlDatabase &db, QString *error)
{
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
QString layoutDifference(QSqlDatabase &db, const Carried &table)
{
    const Layout &layout = layoutOf(table);
    const QStringList &wanted = layout.described;
    const QStringList found = columnsOf(db, table.name);
    if (found.isEmpty())
        return QObject::tr("falta a tabela %1").arg(table.label());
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
    const QHash<QString, QString> facts = factsOf(db, error);
    const QString format = facts.value(QStringLiteral("formato"));
    if (format != Format && format != FormatWithoutSums)
        return std::nullopt;
    BackupInfo info;
    info.date = QDateTime::fromString(facts.value(QStringLiteral("data")), Qt::ISODateWithMs);
    info.version = facts.value(QStringLiteral("versao"));
    info.automatic = facts.value(QStringLiteral("automatica")) == QLatin1String("1");
    info.fingerprint = facts.value(QStringLiteral("impressao"));
    info.verified = format == Format;
    QSqlQuery query(db);
    QString reason;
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

bool hasSqliteHeader(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) && in.read(16) == QByteArray("SQLite format 3", 16);
}

// Opens a backup for reading, immutable, and refuses one holding anything but tables; the
// reason in *error (ready to be shown) when it cannot be used.
std::optional<BackupInfo> openBackup(SqlConnection &in, const QString &file, QString *error)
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

// Checks every page and every table of an open backup of ours.
bool checkContents(QSqlDatabase &db, const QString &file, const BackupInfo &info, QString *error)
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
        while (check.next())
            problems << check.value(0).toString();
        if (problems != QStringList{QStringLiteral("ok")})
            return refuse(damaged, QObject::tr("as páginas do arquivo não conferem (%1)")
                                       .arg(problems.mid(0, 3).join(QStringLiteral("; "))));
    }
    for (const Carried &table : carriedTables()) {
        // Backups without sums carried only the three tables.
        if (!table.own && !info.verified)
            continue;
        const QString difference = layoutDifference(db, table);
        if (!difference.isEmpty())
            return refuse(damaged, difference);
        QSqlQuery query(db);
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
        if (info.verified && recordSum(db, QStringLiteral("main"), table, &reason) != sum)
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
    while (files.next()) {
        if (fileSum(files.value(1).toByteArray()) != files.value(2).toString())
            return refuse(altered, QObject::tr("o arquivo %1 guardado nela não confere")
                                       .arg(files.value(0).toString()));
    }
    return true;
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

// Fills a new table file from the backup: its table and those the portfolio keeps beside it,
// made from the program's own statements and copied field by field by name; checks the counts
// and, when the backup has them, the sums.
bool fillTable(QSqlDatabase &db, const QString &backup, const TableDefinition &file,
               const BackupInfo &info, QString *error)
{
    if (!run(db, file.createStatement(), {}, error) || !run(db, file.indexStatement(), {}, error) ||
        !PortfolioTables::make(db, file, error) ||
        !run(db, QStringLiteral("ATTACH DATABASE ? AS copia"), {uriOf(backup, Access::Backup)},
             error) ||
        !run(db, QStringLiteral("BEGIN"), {}, error))
        return false;
    QSqlQuery query(db);
    int version = 0;
    for (const Carried &table : carriedTables()) {
        if (table.file != &file || (!table.own && !info.verified))
            continue;
        if (!run(
                query,
                QStringLiteral("SELECT versao, registros, %1 FROM copia.%2 WHERE tabela = ?")
                    .arg(info.verified ? QStringLiteral("soma") : QStringLiteral("''"), CountTable),
                {table.name}, error) ||
            !query.next())
            return false;
        if (table.own)
            version = query.value(0).toInt();
        const qint64 count = query.value(1).toLongLong();
        const QString sum = query.value(2).toString();
        query.finish();
        if (!run(db,
                 QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM copia.%1 ORDER BY rowid")
                     .arg(quoted(table.name), columnList(table)),
                 {}, error) ||
            !run(query, QStringLiteral("SELECT count(*) FROM main.%1").arg(quoted(table.name)), {},
                 error) ||
            !query.next())
            return false;
        if (query.value(0).toLongLong() != count ||
            (info.verified && recordSum(db, QStringLiteral("main"), table, error) != sum)) {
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
    return {QFileInfo(Company::fileName(QString())).fileName(),
            QStringLiteral("LayoutsCheque.json")};
}

QString BackupFile::numbered(const QString &file, int n)
{
    if (n < 2)
        return file;
    const QFileInfo info(file);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? file : file.chopped(suffix.size() + 1);
    return base + QStringLiteral(" (%1)").arg(n) +
           (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

bool BackupFile::write(const QString &dir, const QString &file, bool automatic, Placement placement,
                       QString *error, QString *written)
{
    Partial::clearLeftovers(QFileInfo(file).absolutePath());
    Partial partial;
    QString reason;
    bool ok = partial.make(file, &reason);
    if (ok) {
        SqlConnection out;
        // No journal: an unfinished file is never used, so nothing needs to be rolled back.
        ok = openFile(out, partial.path(), &reason) &&
             run(out.database(), QStringLiteral("PRAGMA journal_mode = OFF"), {}, &reason) &&
             copyTables(out.database(), dir, automatic, &reason);
    }
    QString target = file;
    if (ok && placement == Placement::Replace) {
        ok = replaceFile(partial.path(), target, &reason);
    } else if (ok) {
        bool taken = true;
        for (int n = 2; ok && taken; ++n) {
            ok = PrivateFile::placeNew(partial.path(), target, &taken, &reason) || taken;
            if (taken)
                target = numbered(file, n);
        }
    }
    partial.discard();
    if (!ok) {
        *error = QObject::tr("Não foi possível gravar a cópia de segurança %1: %2")
                     .arg(shown(file), reason);
        return false;
    }
    if (written)
        *written = target;
    return true;
}

std::optional<BackupInfo> BackupFile::info(const QString &file)
{
    SqlConnection in;
    QString error;
    return openBackup(in, file, &error);
}

std::optional<BackupInfo> BackupFile::read(const QString &file, QString *error)
{
    SqlConnection in;
    std::optional<BackupInfo> info = openBackup(in, file, error);
    if (info && !checkContents(in.database(), file, *info, error))
        return std::nullopt;
    return info;
}

bool BackupFile::restore(const QString &file, const QString &dir, QString *error,
                         const TableReplacement::Step &beforeStep)
{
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
    ok = ok && !folder.isEmpty();
    QStringList names;
    QStringList removed;
    for (int i = 0; ok && i < tables.size(); ++i) {
        const QString fresh = QDir(folder).filePath(tables.at(i).fileName());
        SqlConnection out;
        ok = createEmpty(fresh, &reason) && openFile(out, fresh, &reason) &&
             fillTable(out.database(), file, tables.at(i), *info, &reason);
        names << tables.at(i).fileName();
    }
    if (ok && info->verified) {
        SqlConnection in;
        ok = in.open(file, SqlConnection::Mode::Inspect) &&
             unpackKeptFiles(in.database(), folder, &names, &removed, &reason);
    }
    if (ok) {
        ok = TableReplacement::replace(dir, folder, names, removed, &reason, beforeStep);
    } else if (!folder.isEmpty()) {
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
        files << file << file + QStringLiteral("-wal");
    }
    for (const QString &name : keptFiles())
        files << DatabaseDirectory::tableFile(dir, name);
    QStringList parts;
    for (const QString &name : files) {
        const QFileInfo info(name);
        if (info.exists())
            parts << QStringLiteral("%1:%2:%3")
                         .arg(info.fileName())
                         .arg(info.size())
                         .arg(info.lastModified().toMSecsSinceEpoch());
    }
    return parts.join(QLatin1Char(';'));
}
