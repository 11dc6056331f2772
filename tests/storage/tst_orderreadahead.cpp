#include "TableContents.h"
#include "TestDataDir.h"
#include "storage/IdSnapshot.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Runs statement on a table file through a connection of the test's own and gives the first
// column of its rows.
QList<qint64> column(const QString &file, const QString &statement)
{
    QList<qint64> values;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "raw");
        db.setDatabaseName(file);
        if (!db.open())
            qFatal("%s", qPrintable(db.lastError().text()));
        QSqlQuery query(db);
        if (!query.exec(statement))
            qFatal("%s", qPrintable(query.lastError().text()));
        while (query.next())
            values << query.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase("raw");
    return values;
}

} // namespace

// The order of a table read ahead in one piece, as the start-up reads every table's, with its
// count made first on the same thread: both are taken only if nobody wrote to the table since
// the reading started.
class TestOrderReadAhead : public QObject
{
    Q_OBJECT

private slots:
    void wholeOrderAndCount_data();
    void wholeOrderAndCount();
};

void TestOrderReadAhead::wholeOrderAndCount_data()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("nada") << QString();
    QTest::newRow("inclusão") << QString("INSERT INTO TblBanco (_ordem, Nome) VALUES (0.5, 'x')");
    QTest::newRow("exclusão") << QString("DELETE FROM TblBanco WHERE Nome = 'b1'");
}

void TestOrderReadAhead::wholeOrderAndCount()
{
    QFETCH(QString, statement);
    TestDataDir dir;
    const QString file = dir.file("TblBanco.DB");
    QStringList names;
    for (int i = 1; i <= 600; ++i)
        names << QString("b%1").arg(i);
    TableContents::fill("TblBanco.DB", "Nome", names);
    // Positions far apart and out of the ids' order, which a reading in slices would cut.
    column(file, "UPDATE TblBanco SET _ordem = (700 - _id) * 1000");
    const QList<qint64> order = column(file, "SELECT _id FROM TblBanco ORDER BY _ordem, _id");
    QCOMPARE(order.size(), 600);

    const std::shared_ptr<IdSnapshot> snapshot = IdSnapshot::forFile(file);
    QVERIFY(snapshot->readAhead("TblBanco", IdSnapshot::Slicing::Whole));
    if (!statement.isEmpty())
        column(file, statement);
    const std::optional<int> count = snapshot->countAhead();
    IdSnapshot::Ids ids;
    const bool taken = snapshot->idsAt(snapshot->version(), &ids);
    if (statement.isEmpty()) {
        QCOMPARE(count, std::optional<int>(600));
        QVERIFY(taken);
        QList<qint64> read;
        for (qsizetype row = 0; row < ids.size(); ++row)
            read << ids.at(row);
        QCOMPARE(read, order);
    } else {
        QCOMPARE(count, std::nullopt);
        QVERIFY(!taken);
    }
}

QTEST_GUILESS_MAIN(TestOrderReadAhead)
#include "tst_orderreadahead.moc"
