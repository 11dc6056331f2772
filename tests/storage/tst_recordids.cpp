/*
 * Checks the list of record ids by making the same changes to it and to a plain QList<qint64>,
 * then comparing the two. Each data row carries a function that changes both, so a new sequence of
 * changes needs only a new row. Copying and swapping are tried apart from that, and the last case
 * takes a large id through a real table and its cursor.
 */
#include "TableContents.h"
#include "TestDataDir.h"
#include "storage/RecordIds.h"
#include "storage/TableCursor.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <functional>

namespace {

// Reads the ids back one by one through size() and at(), so the comparison sees what a caller
// would see and not the inner form.
QList<qint64> listOf(const RecordIds &ids)
{
    QList<qint64> list;
    for (qsizetype row = 0; row < ids.size(); ++row)
        list << ids.at(row);
    return list;
}

// 2^33 = 8589934592 has all its low 32 bits at zero, so an id cut to 32 bits would come back as 0
// and fail the comparison.
constexpr qint64 Large = qint64(1) << 33;

} // namespace

// The compact order of ids: every id kept as given, whether all fit in 32 bits or some do not
// (written by another program), through every change the cursors make; copies stay apart.
class TestRecordIds : public QObject
{
    Q_OBJECT

private slots:
    void keepsEveryId_data();
    void keepsEveryId();
    void copiesStayApart();
    void cursorOverIdsBeyond32Bits();
};

using Change = std::function<void(RecordIds *, QList<qint64> *)>;
// Lets a test data column hold a Change, which QFETCH later takes out by the same type.
Q_DECLARE_METATYPE(Change)

void TestRecordIds::keepsEveryId_data()
{
    QTest::addColumn<Change>("change");
    const auto appendAll = [](QList<qint64> values) {
        return [values](RecordIds *ids, QList<qint64> *model) {
            for (qint64 id : values) {
                ids->append(id);
                model->append(id);
            }
        };
    };
    // The last two values are the limits of a signed 32-bit number, so both edges of the small
    // range are covered.
    QTest::newRow("pequenos") << Change(appendAll({1, 2, 3, 2147483647, -2147483648LL}));
    QTest::newRow("um grande no meio") << Change(appendAll({1, 2, Large, 3, -Large}));
    // {1, 2, 3} becomes {1, Large, 2, 3}, then {7, 1, Large, 2, 3}. Removing row 2 takes the large
    // id out again and leaves {7, 1, 2, 3}.
    QTest::newRow("grande inserido") << Change([appendAll](RecordIds *ids, QList<qint64> *model) {
        appendAll({1, 2, 3})(ids, model);
        ids->insert(1, Large);
        model->insert(1, Large);
        ids->insert(0, 7);
        model->insert(0, 7);
        ids->remove(2);
        model->remove(2);
    });
    // Joins lists in both directions: {1, 2} takes in {Large, 3}, then the result, which now holds
    // a large id, takes in {4, 5}. The end is {1, 2, Large, 3, 4, 5}.
    QTest::newRow("juntos, pequeno e grande")
        << Change([appendAll](RecordIds *ids, QList<qint64> *model) {
               appendAll({1, 2})(ids, model);
               RecordIds wide;
               QList<qint64> wideModel;
               appendAll({Large, 3})(&wide, &wideModel);
               ids->append(wide);
               *model += wideModel;
               RecordIds narrow;
               QList<qint64> narrowModel;
               appendAll({4, 5})(&narrow, &narrowModel);
               ids->append(narrow);
               *model += narrowModel;
           });
}

void TestRecordIds::keepsEveryId()
{
    QFETCH(Change, change);
    RecordIds ids;
    QList<qint64> model;
    change(&ids, &model);
    QCOMPARE(listOf(ids), model);
    QCOMPARE(ids.isEmpty(), model.isEmpty());
    // A cleared list must take new ids as a fresh one does, also after it has held large ones.
    ids.clear();
    QVERIFY(ids.isEmpty());
    ids.append(9);
    QCOMPARE(listOf(ids), QList<qint64>{9});
}

void TestRecordIds::copiesStayApart()
{
    RecordIds ids;
    for (qint64 id : {1, 2, 3})
        ids.append(id);
    RecordIds copy = ids;
    // The copy goes from {1, 2, 3} to {1, Large, 2, 3} and then {Large, 2, 3}, while the source
    // must keep its three ids.
    copy.insert(1, Large);
    copy.remove(0);
    QCOMPARE(listOf(ids), (QList<qint64>{1, 2, 3}));
    QCOMPARE(listOf(copy), (QList<qint64>{Large, 2, 3}));
    RecordIds other;
    other.swap(copy);
    QCOMPARE(listOf(other), (QList<qint64>{Large, 2, 3}));
    // The swap gave copy the content of other, which was empty.
    QVERIFY(copy.isEmpty());
}

// A record another program wrote with an id beyond 32 bits is read, found and written back by the
// cursor like any other.
void TestRecordIds::cursorOverIdsBeyond32Bits()
{
    TestDataDir dir;
    TableContents::fill("TblBanco.DB", "Nome", {"a", "b"});
    {
        // The connection and the query live in this inner block so that both are gone before
        // removeDatabase(), which needs the connection to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "raw");
        db.setDatabaseName(dir.file("TblBanco.DB"));
        QVERIFY(db.open());
        QSqlQuery query(db);
        // The order value 1.5 places the record between "a" and "b", which the record number 1,
        // counted from 0, confirms below.
        QVERIFY2(query.exec(QString("INSERT INTO TblBanco (_id, _ordem, Nome) VALUES (%1, 1.5, "
                                    "'grande')")
                                .arg(Large)),
                 qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase("raw");
    TableCursor table("TblBanco.DB");
    QVERIFY(table.open());
    QCOMPARE(table.recordCount(), 3);
    QVERIFY(table.moveToId(Large));
    QCOMPARE(table.recNo(), 1);
    QCOMPARE(table.value("Nome").toString(), QString("grande"));
    QVERIFY(table.edit());
    QVERIFY(table.setValue("Nome", "maior"));
    QVERIFY(table.post());
    // The new record goes in before the current one, so "novo" takes position 1 and the large id
    // moves to 2.
    QVERIFY(table.insert());
    QVERIFY(table.setValue("Nome", "novo"));
    QVERIFY(table.post());
    QCOMPARE(TableContents::stored("TblBanco.DB", "Nome"), QString("a,novo,maior,b"));
    QVERIFY(table.moveToId(Large));
    QCOMPARE(table.recNo(), 2);
}

QTEST_GUILESS_MAIN(TestRecordIds)
#include "tst_recordids.moc"
