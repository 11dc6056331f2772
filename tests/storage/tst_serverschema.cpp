// The tables made on the server as defined, the check of those found there, the notices of changes
// and what a user without rights is refused, against a server of the suite's own.
#include "ServerStorageFixture.h"
#include "storage/TableDefinition.h"

#include <QSqlDriver>

using State = ServerSchema::Status::State;

// Most cases work in a schema named for themselves, so tables changed or damaged by one do not
// reach the next. createsTablesAsDefined() uses the default schema instead.
class TestServerSchema : public ServerStorageFixture
{
    Q_OBJECT

private slots:
    void createsTablesAsDefined();
    void createRefusesExistingTables();
    void triggerNotifiesOtherConnection();
    void checkFindsDifferences_data();
    void checkFindsDifferences();
    void permissionDenied_data();
    void permissionDenied();
};

// Follows one schema from Missing through create() to Ready, then compares the tables with their
// definitions by asking the server's catalogue and not the program's own check.
void TestServerSchema::createsTablesAsDefined()
{
    ServerConnection::setPassword(QStringLiteral("senha-do-dono"));
    ServerConnection connection;
    QVERIFY(!connection.open(settings(QStringLiteral("dono"))).isError());
    // Holds only while no other case has made tables in the default schema.
    QCOMPARE(ServerSchema::check(connection).state, State::Missing);
    const ServerError created = ServerSchema::create(connection);
    QVERIFY2(!created.isError(), qPrintable(created.text()));
    const ServerSchema::Status status = ServerSchema::check(connection);
    QCOMPARE(status.state, State::Ready);
    QVERIFY2(status.text.contains(QStringLiteral("prontas")), qPrintable(status.text));

    QSqlQuery query(connection.database());
    for (const TableDefinition &table : TableDefinition::all()) {
        query.prepare(QStringLiteral("SELECT column_name, is_identity FROM "
                                     "information_schema.columns WHERE table_schema = 'talvix' "
                                     "AND table_name = ? ORDER BY ordinal_position"));
        // Binds the table's name on the server, so one query text serves every definition.
        query.addBindValue(table.sqlName());
        QVERIFY(query.exec());
        QStringList columns;
        while (query.next())
            columns << query.value(0).toString();
        // Every table starts with the id and the order, followed by the defined fields. The lists
        // are compared in column order, so a field in the wrong place fails too.
        QStringList expected = {QStringLiteral("_id"), QStringLiteral("_ordem")};
        for (const FieldDef &field : table.fields())
            expected << field.name;
        QCOMPARE(columns, expected);
    }
    // The insert gives no _id, so the value returned proves that the server numbers the records
    // itself. It also uses a field whose name is not plain ASCII.
    QVERIFY(query.exec(QStringLiteral("INSERT INTO talvix.\"TblBanco\" (_ordem, \"Endereço\") "
                                      "VALUES (1, 'Rua A') RETURNING _id")));
    QVERIFY(query.next());
    QVERIFY(query.value(0).toLongLong() > 0);
    QVERIFY(query.exec(QStringLiteral("DELETE FROM talvix.\"TblBanco\"")));
}

// A second create() must report that nothing was made and leave the first tables as they were,
// which the final check confirms.
void TestServerSchema::createRefusesExistingTables()
{
    makeTables(QStringLiteral("repetido"));
    ServerConnection connection;
    QVERIFY(
        !connection.open(settings(QStringLiteral("dono"), QStringLiteral("repetido"))).isError());
    const ServerError again = ServerSchema::create(connection);
    QVERIFY(again.isError());
    QVERIFY2(again.text().contains(QStringLiteral("nada foi criado")), qPrintable(again.text()));
    QCOMPARE(ServerSchema::check(connection).state, State::Ready);
}

// One connection listens and another writes, as with two running copies of the program.
void TestServerSchema::triggerNotifiesOtherConnection()
{
    makeTables(QStringLiteral("avisos"));
    const TableDefinition &table = *TableDefinition::find(QStringLiteral("TblChEmitido.db"));
    const QString channel = ServerSchema::channel(QStringLiteral("avisos"), table);
    ServerConnection listener;
    ServerConnection writer;
    QVERIFY(!listener.open(settings(QStringLiteral("dono"), QStringLiteral("avisos"))).isError());
    QVERIFY(!writer.open(settings(QStringLiteral("dono"), QStringLiteral("avisos"))).isError());
    QSqlDriver *driver = listener.database().driver();
    // PostgreSQL sends a notice only to sessions already listening when it is issued, so
    // subscribing after the insert would miss it.
    QVERIFY(driver->subscribeToNotification(channel));
    QSignalSpy spy(driver, &QSqlDriver::notification);
    QSqlQuery query(writer.database());
    QVERIFY(query.exec(QStringLiteral(
        "INSERT INTO avisos.\"TblChEmitido\" (_ordem, \"Valor\") VALUES (1, 1500)")));
    // Waits in an event loop for up to ten seconds, since the notice reaches the listener's driver
    // asynchronously.
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.first().at(0).toString(), channel);
    // The signal carries the channel, the source and the payload; the payload here names the
    // operation that fired the trigger.
    QCOMPARE(spy.first().at(2).toString(), QStringLiteral("INSERT"));
}

// Each row names its own schema because its change spoils the tables there. A new row needs a
// schema name that no other case uses.
void TestServerSchema::checkFindsDifferences_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("words");

    QTest::newRow("renamed field")
        << "renomeado"
        << "ALTER TABLE renomeado.\"TblBanco\" RENAME \"Endereço\" TO \"Endereco\""
        << "deveria ser \"Endereço\"";
    QTest::newRow("other type") << "tipo"
                                << "ALTER TABLE tipo.\"TblChRecebido\" ALTER \"Valor\" TYPE numeric"
                                << "do tipo double precision, mas é \"Valor\" do tipo numeric";
    // PostgreSQL reports varchar(5) under its full name, which is why the words differ from the
    // statement.
    QTest::newRow("shorter text")
        << "curto"
        << "ALTER TABLE curto.\"TblChEmitido\" ALTER \"Conta\" TYPE varchar(5)"
        << "character varying(5)";
    QTest::newRow("extra field") << "extra"
                                 << "ALTER TABLE extra.\"TblBanco\" ADD \"Pais\" text"
                                 << "a partir de \"Pais\"";
    QTest::newRow("missing field") << "menos"
                                   << "ALTER TABLE menos.\"TblBanco\" DROP \"Obs\""
                                   << "Falta o campo Obs";
    QTest::newRow("no index") << "semindice"
                              << "DROP INDEX semindice.\"TblBanco_ordem\""
                              << "Falta o índice TblBanco_ordem";
    QTest::newRow("no trigger")
        << "semaviso"
        << "DROP TRIGGER \"TblChRecebido_avisa\" ON semaviso.\"TblChRecebido\""
        << "Falta o gatilho TblChRecebido_avisa";
    QTest::newRow("missing table") << "sobra"
                                   << "DROP TABLE sobra.\"TblChEmitido\""
                                   << "as tabelas TblChEmitido";
    QTest::newRow("no documents") << "semdocumentos"
                                  << "DROP TABLE semdocumentos.\"Documentos\""
                                  << "Falta no esquema \"semdocumentos\" a tabela Documentos";
    // The USING part tells PostgreSQL how to turn the stored text into bytes, without which it
    // would refuse the change of type.
    QTest::newRow("documents of another shape")
        << "outrosdocumentos"
        << "ALTER TABLE outrosdocumentos.\"Documentos\" ALTER \"Conteudo\" TYPE bytea USING "
           "convert_to(\"Conteudo\", 'UTF8')"
        << "Conteudo bytea";
}

// Makes correct tables, spoils one thing through the server's own exec(), then checks as the
// owner. As the tables start out correct, the difference found is the one just made.
void TestServerSchema::checkFindsDifferences()
{
    QFETCH(QString, schema);
    QFETCH(QString, change);
    QFETCH(QString, words);
    makeTables(schema);
    QVERIFY2(m_server.exec({change}, QStringLiteral("registro")), qPrintable(m_server.error()));
    ServerConnection connection;
    QVERIFY(!connection.open(settings(QStringLiteral("dono"), schema)).isError());
    const ServerSchema::Status status = ServerSchema::check(connection);
    QCOMPARE(status.state, State::Different);
    QVERIFY2(status.text.contains(words), qPrintable(status.text));
    // Tables that differ are not repaired or replaced: create() must refuse them as well.
    QVERIFY(ServerSchema::create(connection).isError());
}

// The grants run before the attempt. The last column chooses what is tried: making the tables, or
// checking those that already exist.
void TestServerSchema::permissionDenied_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QStringList>("grants");
    QTest::addColumn<bool>("creating");

    QTest::newRow("creating the schema") << "proibido" << QStringList() << true;
    // Here the schema exists but belongs to "dono", so the refusal comes from making tables in it
    // and not from making the schema.
    QTest::newRow("creating in a schema of another")
        << "alheio" << QStringList{"CREATE SCHEMA alheio AUTHORIZATION dono"} << true;
    QTest::newRow("using a schema of another")
        << "fechado" << QStringList{"REVOKE USAGE ON SCHEMA fechado FROM PUBLIC"} << false;
    // "caixa" may enter the schema but has no right to its tables, one step further than the row
    // above.
    QTest::newRow("reading tables of another")
        << "leitura" << QStringList{"GRANT USAGE ON SCHEMA leitura TO caixa"} << false;
}

void TestServerSchema::permissionDenied()
{
    QFETCH(QString, schema);
    QFETCH(QStringList, grants);
    QFETCH(bool, creating);
    // The check needs tables to be refused, while the rows that create must not find any.
    if (!creating)
        makeTables(schema);
    QVERIFY2(m_server.exec(grants, QStringLiteral("registro")), qPrintable(m_server.error()));
    // Comes after makeTables(), which works as "dono", because the password is shared by all
    // connections.
    ServerConnection::setPassword(QStringLiteral("senha-do-caixa"));
    ServerConnection connection;
    QVERIFY(!connection.open(settings(QStringLiteral("caixa"), schema)).isError());
    // create() returns its error directly, while check() hands it over inside the status.
    const ServerError error =
        creating ? ServerSchema::create(connection) : ServerSchema::check(connection).error;
    QCOMPARE(error.kind(), Kind::PermissionDenied);
    QVERIFY2(error.text().contains(QStringLiteral("permissão")) &&
                 error.text().contains(QStringLiteral("caixa")),
             qPrintable(error.text()));
}

QTEST_GUILESS_MAIN(TestServerSchema)
#include "tst_serverschema.moc"
