/*
 * Describes the layouts of the three tables and derives from them the SQL that creates each table
 * and its index, the column list, and the check that an open database has the expected columns.
 * The layouts are built once, on the first call of all(), and every lookup hands out a reference
 * or pointer into that one constant list. Both check tables also carry a follower, which makes the
 * amount in words from the amount whenever a cursor applies it.
 */
#include "storage/TableDefinition.h"

#include "core/ValorPorExtenso.h"
#include "storage/SqlConnection.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

using T = FieldDef::Type;

// Both check tables begin with these nine fields, so indexes 0 to 8 mean the same field in either
// of them.
QList<FieldDef> chequeFields()
{
    return {
        {FieldName::Codigo, T::Integer, 0},        {FieldName::Banco, T::String, 100},
        {FieldName::Agencia, T::String, 6},        {FieldName::Conta, T::String, 11},
        {FieldName::Emissao, T::Date, 0},          {FieldName::Valor, T::Currency, 0},
        {FieldName::ValorExtenso, T::String, 200}, {FieldName::Nominal, T::String, 100},
        {FieldName::BomPara, T::Date, 0},
    };
}

// A check's amount in words follows its amount. An amount that has no words leaves them empty.
std::optional<QVariant> wordsOf(const QVariant &valor)
{
    // An empty amount is a normal case whose words are empty. It must not return nullopt, which
    // would have the user told the follower's message.
    if (valor.isNull())
        return QVariant();
    const std::optional<QString> words = ValorPorExtenso(Money::fromVariant(valor));
    if (!words)
        return std::nullopt;
    // Empty words become the null value, the form in which a cursor stores an empty text.
    return words->isEmpty() ? QVariant() : QVariant(*words);
}

// Both follower fields are looked up by name, so their order may change, but fields must contain
// the two: indexOf gives -1 for a missing one.
TableDefinition checkTable(const QString &fileName, const QString &caption,
                           const QList<FieldDef> &fields)
{
    TableDefinition table(fileName, caption, fields);
    table.addFollower({table.indexOf(FieldName::Valor), table.indexOf(FieldName::ValorExtenso),
                       wordsOf, ValorForaDoIntervalo()});
    return table;
}

// The order of the returned list is fixed: banco(), chEmitido() and chRecebido() pick their table
// by position.
QList<TableDefinition> makeTables()
{
    const QList<FieldDef> banco = {
        {FieldName::Codigo, T::Integer, 0},    {FieldName::Nome, T::String, 100},
        {FieldName::Endereco, T::String, 100}, {FieldName::Cidade, T::String, 50},
        {FieldName::Estado, T::String, 20},    {FieldName::Cep, T::String, 9},
        {FieldName::Obs, T::Memo, 240},
    };
    QList<FieldDef> emitido = chequeFields();
    // Appended after the nine shared fields, so Dia gets index 9 and Cidade index 12.
    emitido << FieldDef{FieldName::Dia, T::String, 2} << FieldDef{FieldName::Mes, T::String, 10}
            << FieldDef{FieldName::Ano, T::String, 2} << FieldDef{FieldName::Cidade, T::String, 20};
    return {
        TableDefinition("TblBanco.DB", QStringLiteral("Bancos"), banco),
        checkTable("TblChEmitido.DB", QStringLiteral("Cheques Emitidos"), emitido),
        checkTable("TblChRecebido.DB", QStringLiteral("Cheques Recebidos"), chequeFields()),
    };
}

// Dates are kept as text, like strings and memos.
QString sqlType(T type)
{
    switch (type) {
    case T::Integer:
        return "INTEGER";
    case T::Currency:
        return "REAL";
    case T::String:
    case T::Memo:
    case T::Date:
        break;
    }
    return "TEXT";
}

} // namespace

TableDefinition::TableDefinition(const QString &fileName, const QString &caption,
                                 const QList<FieldDef> &fields)
    : m_fileName(fileName), m_caption(caption), m_fields(fields)
{
}

void TableDefinition::addFollower(const Follower &follower)
{
    m_followers.append(follower);
}

const QList<TableDefinition> &TableDefinition::all()
{
    // Built on first use, when the FieldName strings, themselves set up at program start, are
    // ready. No static initializer elsewhere should call this earlier.
    static const QList<TableDefinition> tables = makeTables();
    return tables;
}

const TableDefinition &TableDefinition::banco()
{
    return all().at(0);
}

const TableDefinition &TableDefinition::chEmitido()
{
    return all().at(1);
}

const TableDefinition &TableDefinition::chRecebido()
{
    return all().at(2);
}

// The pointer stays valid until the program ends and is not the caller's to delete.
const TableDefinition *TableDefinition::find(const QString &tableName)
{
    for (const TableDefinition &table : all()) {
        if (table.m_fileName.compare(tableName, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

QString TableDefinition::sqlName() const
{
    // Cuts at the first dot: "TblBanco.DB" gives "TblBanco".
    return m_fileName.section('.', 0, 0);
}

// Gives -1 for an unknown name, which must not be passed on to fields().at().
int TableDefinition::indexOf(const QString &fieldName) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TableDefinition::createStatement() const
{
    // _id identifies a record; _ordem keeps the table's own order, including records inserted
    // between two others.
    QStringList columns = {"_id INTEGER PRIMARY KEY", "_ordem REAL NOT NULL"};
    // Names go between quotes as they stand, so a field name must not contain a double quote.
    // Codigo becomes "Codigo" INTEGER, with no uniqueness asked of it.
    for (const FieldDef &field : m_fields)
        columns << QString("\"%1\" %2").arg(field.name, sqlType(field.type));
    return QString("CREATE TABLE \"%1\" (%2)").arg(sqlName(), columns.join(", "));
}

QString TableDefinition::columnList() const
{
    // Follows the order of fields() and leaves out _id and _ordem, so values read with this list
    // match the field indexes once any columns selected before it are skipped.
    QStringList columns;
    for (const FieldDef &field : m_fields)
        columns << QString("\"%1\"").arg(field.name);
    return columns.join(", ");
}

QString TableDefinition::indexName() const
{
    return sqlName() + QStringLiteral("_ordem");
}

// The columns are those of ORDER BY _ordem, _id, so the order can be read from the index without
// sorting; _id settles equal _ordem values.
QString TableDefinition::indexStatement() const
{
    return QString("CREATE INDEX IF NOT EXISTS \"%1\" ON \"%2\" (_ordem, _id)")
        .arg(indexName(), sqlName());
}

QString TableDefinition::layoutError(const QSqlDatabase &db) const
{
    QSqlQuery query(db);
    // SQLite answers with no rows, not an error, when the table does not exist, so that case ends
    // below as missing columns.
    if (!query.exec(QString("PRAGMA table_info(\"%1\")").arg(sqlName())))
        return SqlConnection::errorText(query.lastError());
    QSet<QString> columns;
    while (query.next())
        columns.insert(query.value(1).toString().toLower());
    QStringList wanted = {"_id", "_ordem"};
    for (const FieldDef &field : m_fields)
        wanted << field.name.toLower();
    // Only missing columns are refused; additional columns and differing types pass.
    for (const QString &column : wanted) {
        if (!columns.contains(column))
            return QCoreApplication::translate("TableDefinition",
                                               "o arquivo não é uma tabela de cheques ou bancos.");
    }
    return QString();
}
