/*
 * Compares a PostgreSQL schema with the program's table definitions by reading the system
 * catalogs, and issues the statements that make the tables. check() goes from the outside in (the
 * schema, the defined tables, the portfolio's, the table of documents) and stops at the first
 * finding that settles the status. create() starts from check() and goes on from State::Missing
 * alone, gathering its statements in the order they depend on each other before running them in
 * one transaction. The layout is written on both sides, so a change in what create() makes needs
 * the same change in what check() expects. Both need a connection that is already open.
 */
#include "storage/ServerSchema.h"

#include "storage/PortfolioTables.h"
#include "storage/ServerConnection.h"
#include "storage/Store.h"
#include "storage/TableDefinition.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

using State = ServerSchema::Status::State;

// One function in the schema serves the triggers of all the tables made from TableDefinition, so
// it carries no table's name.
const QString NotifyFunction = QStringLiteral("talvix_avisa_mudanca");

QString tr(const char *text)
{
    return QCoreApplication::translate("ServerSchema", text);
}

// Quoted through the driver, the schema name being a plain identifier (ServerSettings).
QString quoted(QSqlDatabase &db, const QString &identifier)
{
    return db.driver()->escapeIdentifier(identifier, QSqlDriver::TableName);
}

// Quoting keeps capital letters, which PostgreSQL folds to lower case in bare names; the catalog
// queries compare names exactly, so a folded one would not be found again.
QString qualified(QSqlDatabase &db, const QString &schema, const QString &name)
{
    return quoted(db, schema) + QLatin1Char('.') + quoted(db, name);
}

// A column as the catalog shows it, the type in format_type()'s spelling; readTable() compares
// both texts exactly.
struct Column
{
    QString name;
    QString type;
};

// The order counts, because readTable() compares position by position. It must agree with the
// column list create() builds: the two columns of the program's own first, then the fields as
// defined.
QList<Column> expectedColumns(const TableDefinition &table)
{
    QList<Column> columns = {{QStringLiteral("_id"), QStringLiteral("bigint")},
                             {QStringLiteral("_ordem"), QStringLiteral("double precision")}};
    for (const FieldDef &field : table.fields())
        columns << Column{field.name, ServerSchema::columnType(field)};
    return columns;
}

ServerSchema::Status failed(const ServerError &error)
{
    return {State::Failed, error.text(), error};
}

// Made by hand because no statement failed: the server answered the question about rights with a
// no, so there is no QSqlError to translate.
ServerSchema::Status permissionDenied(ServerConnection &connection, const QString &what)
{
    const ServerSettings &settings = connection.settings();
    const QString user = settings.user.isEmpty() ? tr("do serviço") : settings.user;
    const ServerError error(ServerError::Kind::PermissionDenied,
                            tr("O usuário %1 não tem permissão para ler e gravar %2. Verifique "
                               "com o administrador do servidor os direitos dele no esquema "
                               "\"%3\" e nas suas tabelas.")
                                .arg(user, what, settings.schema));
    return failed(error);
}

// Reads one table's layout: *exists tells whether a table of its name is there, *problem how it
// differs from the program's, left empty when it does not. False, with *failure, when the server
// could not be asked or the user may not use the table.
bool readTable(ServerConnection &connection, const TableDefinition &table, bool *exists,
               QString *problem, ServerSchema::Status *failure)
{
    QSqlDatabase &db = connection.database();
    const QString schema = connection.settings().schema;
    const QString name = table.sqlName();
    QSqlQuery columns(db);
    columns.prepare(ServerSchema::columnsQuery());
    columns.addBindValue(schema);
    columns.addBindValue(name);
    if (!columns.exec()) {
        *failure = failed(connection.errorOf(columns.lastError()));
        return false;
    }
    QList<Column> found;
    bool identity = false;
    bool allowed = true;
    while (columns.next()) {
        found << Column{columns.value(0).toString(), columns.value(1).toString()};
        // The mark matters on the first column alone, where _id is expected; a table with another
        // column there is reported by the comparison below before the mark is looked at.
        // attidentity is empty for a column without identity.
        if (found.size() == 1)
            identity = !columns.value(2).toString().trimmed().isEmpty();
        // The right belongs to the table, so each of its rows repeats the same answer.
        allowed = columns.value(3).toBool();
    }
    *exists = !found.isEmpty();
    // A table that is not there is no failure and no problem here: check() puts it among the
    // missing ones and goes on asking.
    if (!*exists)
        return true;
    if (!allowed) {
        *failure = permissionDenied(connection, tr("a tabela %1").arg(name));
        return false;
    }
    const QList<Column> expected = expectedColumns(table);
    // The first difference ends the comparison. With five columns expected and four found, i = 4
    // reports the fifth as missing. A column absent from the middle shows up as a mismatch at its
    // position, where the next column now stands.
    for (int i = 0; i < expected.size(); ++i) {
        const Column &want = expected.at(i);
        if (i >= found.size()) {
            *problem = tr("Falta o campo %1 na tabela %2.").arg(want.name, name);
            return true;
        }
        const Column &have = found.at(i);
        if (have.name != want.name || have.type != want.type) {
            *problem = tr("O campo %1 da tabela %2 deveria ser \"%3\" do tipo %4, mas é \"%5\" "
                          "do tipo %6.")
                           .arg(i + 1)
                           .arg(name, want.name, want.type, have.name, have.type);
            return true;
        }
    }
    // The loop has matched the leading columns, so the one at index expected.size() is the first
    // unknown: with five expected and seven found, the sixth is named.
    if (found.size() > expected.size()) {
        *problem = tr("A tabela %1 tem campos que o programa não conhece, a partir de \"%2\".")
                       .arg(name, found.at(expected.size()).name);
        return true;
    }
    if (!identity) {
        *problem = tr("O campo _id da tabela %1 não é numerado pelo servidor.").arg(name);
        return true;
    }
    // Two counts in a single row save a second trip to the server. The trigger is looked up
    // through its table because trigger names are unique per table, not per schema.
    QSqlQuery parts(db);
    parts.prepare(
        QStringLiteral("SELECT (SELECT count(*) FROM pg_catalog.pg_indexes "
                       "        WHERE schemaname = ? AND tablename = ? AND indexname = ?), "
                       "       (SELECT count(*) FROM pg_catalog.pg_trigger t "
                       "        JOIN pg_catalog.pg_class c ON c.oid = t.tgrelid "
                       "        JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                       "        WHERE n.nspname = ? AND c.relname = ? AND t.tgname = ?)"));
    // Six values for six placeholders, in their order in the text: three for the index, then three
    // for the trigger.
    for (const QString &value :
         {schema, name, table.indexName(), schema, name, ServerSchema::triggerName(table)})
        parts.addBindValue(value);
    if (!parts.exec() || !parts.next()) {
        *failure = failed(connection.errorOf(parts.lastError()));
        return false;
    }
    // One problem is told at a time, so a table without index and trigger is reported for its
    // index.
    if (parts.value(0).toInt() == 0)
        *problem = tr("Falta o índice %1 da ordem da tabela %2.").arg(table.indexName(), name);
    else if (parts.value(1).toInt() == 0)
        *problem = tr("Falta o gatilho %1, que avisa os outros computadores das mudanças na "
                      "tabela %2.")
                       .arg(ServerSchema::triggerName(table), name);
    return true;
}

// The columns of the table of documents, as the server writes them.
const QString DocumentColumns = QStringLiteral("Nome character varying(100), Conteudo text");

// Whether the table of documents is there as the program makes it: the empty text when it is,
// else what differs; false, with *failure, when the server could not be asked or the user may
// not use it.
bool readDocuments(ServerConnection &connection, QString *problem, ServerSchema::Status *failure)
{
    const QString name = Store::documentTable();
    QSqlQuery columns(connection.database());
    // The columns come back as one text in table order, "name type" joined by ", ", and are
    // compared whole with DocumentColumns. A change to this table in create() therefore needs the
    // same change in that constant, with the names unquoted as the catalog gives them.
    columns.prepare(QStringLiteral(
        "SELECT pg_catalog.has_table_privilege(c.oid, 'SELECT, INSERT, UPDATE, DELETE'), "
        "(SELECT string_agg(a.attname || ' ' || pg_catalog.format_type(a.atttypid, "
        "a.atttypmod), ', ' ORDER BY a.attnum) FROM pg_catalog.pg_attribute a "
        "WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped) "
        "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = ? AND c.relname = ?"));
    columns.addBindValue(connection.settings().schema);
    columns.addBindValue(name);
    if (!columns.exec()) {
        *failure = failed(connection.errorOf(columns.lastError()));
        return false;
    }
    // An absent table is a problem here, not State::Missing: check() asks for it after it has
    // found the other tables in place.
    if (!columns.next())
        *problem = tr("Falta no esquema \"%1\" a tabela %2, que guarda os dados da empresa e os "
                      "leiautes de cheque.")
                       .arg(connection.settings().schema, name);
    else if (!columns.value(0).toBool()) {
        *failure = permissionDenied(connection, tr("a tabela %1").arg(name));
        return false;
    } else if (columns.value(1).toString() != DocumentColumns)
        *problem = tr("A tabela %1 deveria ter os campos \"%2\", mas tem \"%3\".")
                       .arg(name, DocumentColumns, columns.value(1).toString());
    return true;
}

} // namespace

// Must give the same text as the trigger function in create(), which joins TG_TABLE_SCHEMA and
// TG_TABLE_NAME with "_"; a listener on any other name would hear nothing. Schema "public" and
// table "Itens" give "public_Itens".
QString ServerSchema::channel(const QString &schema, const TableDefinition &table)
{
    return schema + QLatin1Char('_') + table.sqlName();
}

QString ServerSchema::triggerName(const TableDefinition &table)
{
    return table.sqlName() + QStringLiteral("_avisa");
}

// The types are spelled as format_type() spells them, "character varying(40)" and not
// "varchar(40)", because the same text goes into CREATE TABLE and is later compared with the
// catalog's. A short form would create the table and then fail the check.
QString ServerSchema::columnType(const FieldDef &field)
{
    switch (field.type) {
    case FieldDef::Type::Integer:
        return QStringLiteral("integer");
    case FieldDef::Type::String:
        return QStringLiteral("character varying(%1)").arg(field.size);
    case FieldDef::Type::Memo:
        return QStringLiteral("text");
    case FieldDef::Type::Date:
        return QStringLiteral("date");
    // Currency shares the return below the switch, which also keeps a value outside the enum from
    // leaving the function without a result.
    case FieldDef::Type::Currency:
        break;
    }
    return QStringLiteral("double precision");
}

ServerSchema::Status ServerSchema::check(ServerConnection &connection)
{
    const QString schema = connection.settings().schema;
    QSqlQuery usage(connection.database());
    usage.prepare(QStringLiteral("SELECT pg_catalog.has_schema_privilege(oid, 'USAGE') "
                                 "FROM pg_catalog.pg_namespace WHERE nspname = ?"));
    usage.addBindValue(schema);
    if (!usage.exec())
        return failed(connection.errorOf(usage.lastError()));
    // PostgreSQL lets every user read pg_namespace, so no row means there is no such schema; a
    // schema the user may not enter gives a row with false.
    if (!usage.next())
        return {State::Missing,
                tr("O esquema \"%1\" ainda não existe no servidor: use \"Criar tabelas no "
                   "servidor\".")
                    .arg(schema),
                ServerError()};
    // The catalogs would still describe the tables, but statements naming them would be refused
    // without USAGE.
    if (!usage.value(0).toBool())
        return permissionDenied(connection, tr("o esquema"));
    QStringList present;
    QStringList missing;
    // A difference or a failure ends the check at once, while a missing table is just noted:
    // whether none or some are missing is known after the last one has been asked.
    for (const TableDefinition &table : TableDefinition::all()) {
        bool exists = false;
        QString problem;
        Status failure;
        if (!readTable(connection, table, &exists, &problem, &failure))
            return failure;
        if (!problem.isEmpty())
            return {State::Different, problem, ServerError()};
        (exists ? present : missing) << table.sqlName();
    }
    // The portfolio's tables go with the three.
    QStringList portfolioDenied;
    QString portfolioProblem;
    QSqlError portfolioFailure;
    // Is handed the same two lists, so the judgement below counts the portfolio's tables together
    // with the defined ones.
    if (!PortfolioTables::readOnServer(connection.database(), schema, &present, &missing,
                                       &portfolioDenied, &portfolioProblem, &portfolioFailure))
        return failed(connection.errorOf(portfolioFailure));
    if (!portfolioDenied.isEmpty())
        return permissionDenied(connection, tr("a tabela %1").arg(portfolioDenied.first()));
    if (!portfolioProblem.isEmpty())
        return {State::Different, portfolioProblem, ServerError()};
    // Missing is the state that lets create() go on, so it is given when not one table was found;
    // a single one present leads to Different below, and create() then refuses.
    if (present.isEmpty())
        return {State::Missing,
                tr("As tabelas ainda não existem no esquema \"%1\": use \"Criar tabelas no "
                   "servidor\".")
                    .arg(schema),
                ServerError()};
    if (!missing.isEmpty())
        return {State::Different,
                tr("Faltam no esquema \"%1\" as tabelas %2.")
                    .arg(schema, missing.join(QStringLiteral(", "))),
                ServerError()};
    QString problem;
    Status failure;
    if (!readDocuments(connection, &problem, &failure))
        return failure;
    if (!problem.isEmpty())
        return {State::Different, problem, ServerError()};
    return {State::Ready, tr("As tabelas estão prontas no esquema \"%1\".").arg(schema),
            ServerError()};
}

ServerError ServerSchema::create(ServerConnection &connection)
{
    const Status status = check(connection);
    if (status.state == State::Failed)
        return status.error;
    // Ready and Different both stop here, with the check's own text telling what was found.
    if (status.state != State::Missing)
        return ServerError(ServerError::Kind::Other,
                           tr("Já há tabelas no esquema \"%1\"; nada foi criado.\n\n%2")
                               .arg(connection.settings().schema, status.text));
    QSqlDatabase &db = connection.database();
    const QString schema = connection.settings().schema;
    QStringList statements;
    // Missing stands for two cases, no schema or a schema without the tables, so the schema is
    // asked for again to know whether to create it.
    QSqlQuery exists(db);
    exists.prepare(QStringLiteral("SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = ?"));
    exists.addBindValue(schema);
    if (!exists.exec())
        return connection.errorOf(exists.lastError());
    if (!exists.next())
        statements << QStringLiteral("CREATE SCHEMA ") + quoted(db, schema);
    const QString function = qualified(db, schema, NotifyFunction);
    // Goes before the tables, whose triggers name it. The payload is the operation, such as
    // INSERT. The result of an AFTER trigger is ignored, hence RETURN NULL. The server delivers
    // the notification when the writer commits, so a listener that reads on hearing it finds the
    // change there.
    statements << QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                 "BEGIN PERFORM pg_notify(TG_TABLE_SCHEMA || '_' || TG_TABLE_NAME, "
                                 "TG_OP); RETURN NULL; END $$")
                      .arg(function);
    for (const TableDefinition &table : TableDefinition::all()) {
        const QString name = qualified(db, schema, table.sqlName());
        // Keep these two in step with expectedColumns(). BY DEFAULT lets an insert bring its own
        // _id, which GENERATED ALWAYS would refuse.
        QStringList columns = {
            QStringLiteral("_id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"),
            QStringLiteral("_ordem double precision NOT NULL")};
        for (const FieldDef &field : table.fields())
            columns << quoted(db, field.name) + QLatin1Char(' ') + columnType(field);
        // The index covers _ordem and then _id, so rows with an equal _ordem still have a fixed
        // order. Index and trigger names go without the schema, as they take it from their table.
        // FOR EACH STATEMENT is what TRUNCATE triggers demand, and it makes a statement that
        // changes 1000 rows notify once.
        statements
            << QStringLiteral("CREATE TABLE %1 (%2)").arg(name, columns.join(QStringLiteral(", ")))
            << QStringLiteral("CREATE INDEX %1 ON %2 (_ordem, _id)")
                   .arg(quoted(db, table.indexName()), name)
            << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR UPDATE OR DELETE OR "
                              "TRUNCATE ON %2 FOR EACH STATEMENT EXECUTE FUNCTION %3()")
                   .arg(quoted(db, triggerName(table)), name, function);
    }
    statements << PortfolioTables::serverStatements(db, schema);
    statements << QStringLiteral("CREATE TABLE %1 (\"Nome\" character varying(100) PRIMARY KEY, "
                                 "\"Conteudo\" text NOT NULL)")
                      .arg(qualified(db, schema, Store::documentTable()));
    // PostgreSQL can undo CREATE statements, so a failure halfway leaves neither schema nor tables
    // behind.
    if (!db.transaction())
        return connection.errorOf(db.lastError());
    for (const QString &statement : statements) {
        QSqlQuery query(db);
        if (!query.exec(statement)) {
            const ServerError error = connection.errorOf(query.lastError());
            // After a failed statement the server refuses all others until the transaction ends,
            // so the connection would be of no use without this.
            db.rollback();
            return error;
        }
    }
    if (!db.commit()) {
        // Taken before the rollback, which could replace the database's last error with its own.
        const ServerError error = connection.errorOf(db.lastError());
        db.rollback();
        return error;
    }
    // A default ServerError has Kind::None: isError() is false and the caller knows all was made.
    return ServerError();
}

// attnum > 0 leaves out system columns such as ctid, and attisdropped those removed by ALTER
// TABLE, which stay in the catalog. The pg_catalog prefix keeps the names independent of the
// session's search_path. readTable() reads the four results by position.
QString ServerSchema::columnsQuery()
{
    return QStringLiteral(
        "SELECT a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod), a.attidentity, "
        "pg_catalog.has_table_privilege(c.oid, 'SELECT, INSERT, UPDATE, DELETE') "
        "FROM pg_catalog.pg_attribute a "
        "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
        "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = ? AND c.relname = ? AND a.attnum > 0 AND NOT a.attisdropped "
        "ORDER BY a.attnum");
}
