#pragma once

#include "core/FieldDef.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// The names of the tables' fields, as the tables and their SQL know them.
namespace FieldName {
inline const QString Codigo = QStringLiteral("Codigo");
inline const QString Nome = QStringLiteral("Nome");
inline const QString Endereco = QStringLiteral("Endereço");
inline const QString Cidade = QStringLiteral("Cidade");
inline const QString Estado = QStringLiteral("Estado");
inline const QString Cep = QStringLiteral("Cep");
inline const QString Obs = QStringLiteral("Obs");
inline const QString Banco = QStringLiteral("Banco");
inline const QString Agencia = QStringLiteral("Agencia");
inline const QString Conta = QStringLiteral("Conta");
inline const QString Emissao = QStringLiteral("Emissao");
inline const QString Valor = QStringLiteral("Valor");
inline const QString ValorExtenso = QStringLiteral("ValorExtenso");
inline const QString Nominal = QStringLiteral("Nominal");
inline const QString BomPara = QStringLiteral("BomPara");
inline const QString Dia = QStringLiteral("Dia");
inline const QString Mes = QStringLiteral("Mes");
inline const QString Ano = QStringLiteral("Ano");
} // namespace FieldName

// The layout of one of the system's three tables. Table and field names are matched without
// regard to letter case.
class TableDefinition
{
public:
    // A field kept from another one: whenever the source field of a record changes, the target
    // field takes the value made from it, before the record is written. valueFor gives nothing
    // when the source's value has no such value; the target is then emptied and the user is told
    // message.
    struct Follower
    {
        int source = -1;
        int target = -1;
        std::function<std::optional<QVariant>(const QVariant &)> valueFor;
        QString message;
    };

    TableDefinition(const QString &fileName, const QString &caption, const QList<FieldDef> &fields);

    // The table named by a file name such as "TblChEmitido.db"; nullptr for an unknown name.
    static const TableDefinition *find(const QString &tableName);
    // The three tables, in this order.
    static const QList<TableDefinition> &all();
    static const TableDefinition &banco();
    static const TableDefinition &chEmitido();
    static const TableDefinition &chRecebido();

    const QString &fileName() const { return m_fileName; }
    // What the user calls the table.
    const QString &caption() const { return m_caption; }
    // Name of the SQL table inside the table's file: the file name without its extension.
    QString sqlName() const;
    const QList<FieldDef> &fields() const { return m_fields; }
    const QList<Follower> &followers() const { return m_followers; }
    void addFollower(const Follower &follower);
    int indexOf(const QString &fieldName) const;
    QString createStatement() const;
    // The field names quoted for SQL, in their order, separated by commas.
    QString columnList() const;
    // The index that keeps the table's order, made with every new table.
    QString indexName() const;
    QString indexStatement() const;
    // Why the database open on db is not this table of ours, in words for the user; the empty
    // text when it is. Only reads.
    QString layoutError(const QSqlDatabase &db) const;

private:
    QString m_fileName;
    QString m_caption;
    QList<FieldDef> m_fields;
    QList<Follower> m_followers;
};
