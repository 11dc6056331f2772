/*
 * Stores one value at a time in a one-table database and reads it back twice over the same
 * connection, once with QSqlQuery and once with SqliteRows, then compares the two results. Further
 * tests run one prepared select repeatedly with new parameters, check that finishing it lets
 * another connection write, and check that a select on a missing table gives an invalid object.
 * The tests share the connection "rows" and the table t that initTestCase() makes, so those that
 * need records empty the table first.
 */
#include "storage/SqliteRows.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Rows read through SQLite itself must hold the very values Qt's driver gives for the same
// select, of the same type, so that the record cache reads alike through either.
class TestSqliteRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameValuesAsQtsDriver_data();
    void sameValuesAsQtsDriver();
    void readsTheRowsOfItsParameters();
    void noStatementOnAnUnknownTable();

private:
    QTemporaryDir m_dir;
    QSqlDatabase m_db;
};

void TestSqliteRows::initTestCase()
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rows"));
    m_db.setDatabaseName(m_dir.filePath(QStringLiteral("rows.db")));
    QVERIFY(m_db.open());
    QSqlQuery query(m_db);
    // Column v has no declared type, so SQLite converts nothing on the way in and each test value
    // keeps the storage class it was bound with.
    QVERIFY(query.exec(QStringLiteral("CREATE TABLE t (_id INTEGER PRIMARY KEY, v)")));
}

void TestSqliteRows::cleanupTestCase()
{
    m_db.close();
    // The member must let go of the connection before removeDatabase(), or Qt warns that the
    // connection is still in use.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("rows"));
}

void TestSqliteRows::sameValuesAsQtsDriver_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("whole number") << QVariant(qlonglong(42));
    // 1 << 40 is 1099511627776; cut to 32 bits it would read as 0.
    QTest::newRow("beyond 32 bits") << QVariant(qlonglong(1) << 40);
    QTest::newRow("negative") << QVariant(qlonglong(-7));
    QTest::newRow("real") << QVariant(1234.56);
    QTest::newRow("ascii text") << QVariant(QStringLiteral("Banco Nacional"));
    QTest::newRow("accents") << QVariant(QStringLiteral("São João, ação"));
    QTest::newRow("beyond the basic plane")
        << QVariant(QString::fromUtf8("cheque \xF0\x9F\x92\xB0"));
    // An empty but not null string, so it is stored as text of length 0 and stays apart from the
    // "null" row below.
    QTest::newRow("empty text") << QVariant(QString(""));
    // The length is given because the constructor would otherwise stop at the zero byte and store
    // only "a".
    QTest::newRow("blob") << QVariant(QByteArray("a\0b", 3));
    QTest::newRow("null") << QVariant();
}

void TestSqliteRows::sameValuesAsQtsDriver()
{
    QFETCH(QVariant, stored);
    QSqlQuery query(m_db);
    QVERIFY(query.exec(QStringLiteral("DELETE FROM t")));
    QVERIFY(query.prepare(QStringLiteral("INSERT INTO t (_id, v) VALUES (1, ?)")));
    query.addBindValue(stored);
    QVERIFY(query.exec());

    const QString select = QStringLiteral("SELECT _id, v FROM t WHERE _id BETWEEN ? AND ?");
    QSqlQuery driver(m_db);
    driver.setForwardOnly(true);
    QVERIFY(driver.prepare(select));
    driver.addBindValue(1);
    driver.addBindValue(1);
    QVERIFY(driver.exec());
    QVERIFY(driver.next());
    const QVariant expected = driver.value(1);
    driver.finish();

    SqliteRows rows(m_db, select);
    QVERIFY(rows.isValid());
    rows.exec({1, 1});
    QVERIFY(rows.next());
    const QVariant read = rows.value(1);
    QCOMPARE(read.isNull(), expected.isNull());
    // For a null only the null state must agree; the type of the empty QVariant is not compared.
    if (!expected.isNull()) {
        QCOMPARE(read.metaType(), expected.metaType());
        QCOMPARE(read, expected);
    }
    QCOMPARE(rows.value(0), QVariant(qlonglong(1)));
    // BETWEEN 1 AND 1 matches one record, so the second next() must fail, and the empty
    // lastError() tells this end apart from a failed read.
    QVERIFY(!rows.next());
    QVERIFY(!rows.lastError().isValid());
}

void TestSqliteRows::readsTheRowsOfItsParameters()
{
    QSqlQuery query(m_db);
    QVERIFY(query.exec(QStringLiteral("DELETE FROM t")));
    for (int id = 1; id <= 10; ++id)
        QVERIFY(query.exec(QStringLiteral("INSERT INTO t (_id, v) VALUES (%1, 'r%1')").arg(id)));

    SqliteRows rows(m_db, QStringLiteral("SELECT _id, v FROM t WHERE _id BETWEEN ? AND ?"));
    // Run again with other parameters, as a walk does block after block.
    for (const auto &[from, to] : {std::pair{3, 5}, std::pair{8, 20}, std::pair{11, 12}}) {
        rows.exec({from, to});
        QStringList read;
        while (rows.next())
            read << rows.value(1).toString();
        rows.finish();
        QStringList expected;
        // Ids stop at 10, so the range 8 to 20 gives r8, r9 and r10, and 11 to 12 gives an empty
        // list.
        for (int id = from; id <= std::min(to, 10); ++id)
            expected << QStringLiteral("r%1").arg(id);
        QCOMPARE(read, expected);
    }
    // Finished, the select holds no lock: another connection can write.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("w"));
    other.setDatabaseName(m_db.databaseName());
    QVERIFY(other.open());
    QVERIFY(QSqlQuery(other).exec(QStringLiteral("INSERT INTO t (_id, v) VALUES (11, 'x')")));
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("w"));
}

void TestSqliteRows::noStatementOnAnUnknownTable()
{
    SqliteRows rows(m_db, QStringLiteral("SELECT _id FROM missing WHERE _id BETWEEN ? AND ?"));
    QVERIFY(!rows.isValid());
    QVERIFY(!SqliteRows::handle(QSqlDatabase()));
}

QTEST_GUILESS_MAIN(TestSqliteRows)
#include "tst_sqliterows.moc"
