/*
 * Drives TableCursor against real table files in a fresh data directory and checks both what the
 * cursor shows and what a second, independent reader finds stored. Small scripts cover the edit
 * states and moves; other tests change the file through a raw connection, a thread or a child
 * process and then look at how open cursors notice, wait, ask or refuse. The helpers below fill
 * tables, read them back and gather the errors and conflict questions of the watched cursors. In
 * tests about reading ahead, an IdSnapshot for the file begins loading the record order before the
 * cursor opens.
 */
#include "DamagedTable.h"
#include "TableContents.h"
#include "TestDataDir.h"
#include "core/Money.h"
#include "storage/DatabaseDirectory.h"
#include "storage/IdSnapshot.h"
#include "storage/TableCursor.h"

#include <QDateTime>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <future>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Records what the cursors it watches report, and answers their conflicts from answers in turn,
// with no once they run out.
struct CursorReports
{
    // The cursor is the context object, so its connection ends with it. The handlers keep a
    // pointer to this object, which therefore has to outlive the cursors; the tests declare it
    // before them, and locals are destroyed in reverse order.
    void watch(TableCursor *cursor)
    {
        QObject::connect(cursor, &TableCursor::errorOccurred, cursor,
                         [this](const QString &text) { errors << text; });
        cursor->setConflictHandler([this](const TableCursor::PostOutcome &outcome) {
            // One entry is added per conflict, holding the names of the disputed fields, so the
            // size of the list is the number of times the user would have been asked.
            questions << outcome.fields.join(", ");
            return !answers.isEmpty() && answers.takeFirst();
        });
    }

    // Cursors watched by the same object add to one list, so a count checked in a test covers them
    // together.
    QStringList errors;
    QStringList questions;
    QList<bool> answers;
};

// The bank names in table order as a fresh cursor reads them; "~" stands for an empty name.
QString storedNames()
{
    return TableContents::stored("TblBanco.DB", "Nome");
}

// The bank names in table order as the cursor holds them; "~" stands for an empty name.
QString cursorNames(const TableCursor &cursor)
{
    QStringList names;
    const int nome = cursor.fieldIndex("Nome");
    for (int row = 0; row < cursor.recordCount(); ++row) {
        const QVariant value = cursor.valueAt(row, nome);
        names << (value.isNull() ? QStringLiteral("~") : value.toString());
    }
    return names.join(',');
}

// Empty parts are skipped so that "" gives an empty table; without that it would give one bank
// with an empty name. A name cannot hold a comma, as the text is split there.
void fillBanks(const QString &names)
{
    TableContents::fill("TblBanco.DB", "Nome", names.split(',', Qt::SkipEmptyParts));
}

// Runs statements on a file through a connection of the test's own and gives the rows of the
// last one, each as a list of its values; a failing statement fails the test.
QList<QVariantList> sql(const QString &file, const QStringList &statements)
{
    // The query and the connection live in the inner block so that both are gone when
    // removeDatabase() runs. Running a statement replaces the previous result, so the loop that
    // fetches rows sees only those of the last statement.
    QList<QVariantList> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "raw");
        db.setDatabaseName(file);
        // QVERIFY returns without a value and cannot be used in a function that returns a list, so
        // a failure here ends the whole test program through qFatal.
        if (!db.open())
            qFatal("%s", qPrintable(db.lastError().text()));
        QSqlQuery query(db);
        for (const QString &statement : statements) {
            if (!query.exec(statement))
                qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
        }
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            rows << row;
        }
    }
    QSqlDatabase::removeDatabase("raw");
    return rows;
}

QString stateName(TableCursor::State state)
{
    // State names instead of numbers let the data rows hold plain text and make a failed
    // comparison readable.
    return QString::fromLatin1(QMetaEnum::fromType<TableCursor::State>().valueToKey(state));
}

} // namespace

class TestTableCursor : public QObject
{
    Q_OBJECT

private slots:
    void operations_data();
    void operations();
    void insertsKeepTheirPlace();
    void bofAndEof();
    void fieldRules();
    void setValueNeedsEditState();
    void valuesSurviveReopen();
    void cursorsShareATable();
    void typedTextNeverBecomesSql();
    void openFailures_data();
    void openFailures();
    void foreignFileIsLeftAlone_data();
    void foreignFileIsLeftAlone();
    void lockedTableIsReportedAndKept();
    void postSurvivesKill();
    void prepareCreatesPrivateTables();
    void twoCopies_data();
    void twoCopies();
    void firstStartOfManyCopies();
    void nothingAtATablePathIsReplaced_data();
    void nothingAtATablePathIsReplaced();
    void dataDirectoryOnAMissingDriveIsNotMade();
    void orderIndexMadeAndUpgraded();
    void busyTableIsWaitedFor();
    void damagedRecordIsReportedOnceAndNeverWritten();
    void damageIsReportedOncePerRunAndTable();
    void wrongTypedValuesSurviveAnEdit();
    void insertsInOnePlaceMoveFewNeighbours();
    void cursorOpenedAfterAnotherProgramWroteSeesIt();
    void othersChangesAreSeenAtTheNextRead_data();
    void othersChangesAreSeenAtTheNextRead();
    void cursorsOfOneProgramSeeEachOthersWrites_data();
    void cursorsOfOneProgramSeeEachOthersWrites();
    void orderReadAheadIsTakenOnlyIfNobodyWrote_data();
    void orderReadAheadIsTakenOnlyIfNobodyWrote();
    void cursorOpenedWhileTheOrderIsReadAhead_data();
    void cursorOpenedWhileTheOrderIsReadAhead();
    void orderReadAheadKeepsPositionsOfOtherPrograms_data();
    void orderReadAheadKeepsPositionsOfOtherPrograms();
    void longWalksKeepEveryValue();
};

void TestTableCursor::operations_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("stored");

    // Script: I insert, A append, E edit, P post, C cancel, D delete, X close, F first, N next,
    // R prior, L last, =text sets Nome. current is the Nome of the current record.
    QTest::newRow("insert into empty table") << ""
                                             << "I =x P"
                                             << "Browse"
                                             << "x"
                                             << "x";
    QTest::newRow("insert before current") << "a,b,c"
                                           << "N I =x P"
                                           << "Browse"
                                           << "x"
                                           << "a,x,b,c";
    QTest::newRow("insert before first") << "a,b"
                                         << "I =x P"
                                         << "Browse"
                                         << "x"
                                         << "x,a,b";
    QTest::newRow("append after last") << "a,b"
                                       << "A =x P"
                                       << "Browse"
                                       << "x"
                                       << "a,b,x";
    // The new record exists only in the cursor until it is posted: the current name is empty while
    // the table still holds just a.
    QTest::newRow("insert shows empty record") << "a"
                                               << "I"
                                               << "Insert"
                                               << ""
                                               << "a";
    // Moving on saves a changed record first: z replaces a, then the cursor steps to b.
    QTest::newRow("next writes changed edit") << "a,b"
                                              << "E =z N"
                                              << "Browse"
                                              << "b"
                                              << "z,b";
    QTest::newRow("last writes changed insert") << "a,b"
                                                << "I =x L"
                                                << "Browse"
                                                << "b"
                                                << "x,a,b";
    QTest::newRow("first abandons unchanged edit") << "a,b"
                                                   << "N E F"
                                                   << "Browse"
                                                   << "a"
                                                   << "a,b";
    // The untouched new record before a is dropped, which puts the cursor back on a; the move then
    // takes it to b, not to a.
    QTest::newRow("next abandons unchanged insert") << "a,b"
                                                    << "I N"
                                                    << "Browse"
                                                    << "b"
                                                    << "a,b";
    QTest::newRow("edit on empty table inserts") << ""
                                                 << "E"
                                                 << "Insert"
                                                 << ""
                                                 << "";
    // "~" is one stored record with an empty name. The row above expects "" instead, which is a
    // table with no record, so the two outcomes cannot be confused.
    QTest::newRow("edit on empty then post writes empty record") << ""
                                                                 << "E P"
                                                                 << "Browse"
                                                                 << ""
                                                                 << "~";
    QTest::newRow("edit in edit changes nothing") << "a"
                                                  << "E =q E P"
                                                  << "Browse"
                                                  << "q"
                                                  << "q";
    QTest::newRow("edit in insert keeps insert") << "a"
                                                 << "I =q E"
                                                 << "Insert"
                                                 << "q"
                                                 << "a";
    QTest::newRow("post in browse does nothing") << "a"
                                                 << "P"
                                                 << "Browse"
                                                 << "a"
                                                 << "a";
    // After closing, value() gives an empty result and the typed z is gone, unlike a move, which
    // would have saved it.
    QTest::newRow("close abandons edit") << "a"
                                         << "E =z X"
                                         << "Inactive"
                                         << ""
                                         << "a";
    QTest::newRow("close abandons insert") << "a"
                                           << "I =z X"
                                           << "Inactive"
                                           << ""
                                           << "a";
    QTest::newRow("cancel insert returns to record") << "a,b"
                                                     << "N I =x C"
                                                     << "Browse"
                                                     << "b"
                                                     << "a,b";
    QTest::newRow("cancel edit restores values") << "a"
                                                 << "E =z C"
                                                 << "Browse"
                                                 << "a"
                                                 << "a";
    QTest::newRow("delete moves to following") << "a,b,c"
                                               << "N D"
                                               << "Browse"
                                               << "c"
                                               << "a,c";
    // There is no following record after the last one, so the cursor falls back to the one before.
    QTest::newRow("delete last moves to new last") << "a,b"
                                                   << "L D"
                                                   << "Browse"
                                                   << "a"
                                                   << "a";
    // Deleting during an insert gives up only the unsaved record; the stored a must not be removed
    // with it.
    QTest::newRow("delete abandons insert") << "a"
                                            << "I =x D"
                                            << "Browse"
                                            << "a"
                                            << "a";
    // The step must also report success, since operations() checks the result of moves: asking for
    // the record before the first is no error.
    QTest::newRow("prior on first stays") << "a,b"
                                          << "R"
                                          << "Browse"
                                          << "a"
                                          << "a,b";
    QTest::newRow("next on last stays") << "a,b"
                                        << "L N"
                                        << "Browse"
                                        << "b"
                                        << "a,b";
}

void TestTableCursor::operations()
{
    QFETCH(QString, initial);
    QFETCH(QString, script);
    QFETCH(QString, state);
    QFETCH(QString, current);
    QFETCH(QString, stored);

    // Declared first so that it is destroyed last, after the cursor working in it.
    TestDataDir dir;
    CursorReports notices;
    fillBanks(initial);
    TableCursor table("TblBanco.DB");
    notices.watch(&table);
    QVERIFY(table.open());
    // Steps are separated by spaces, so a typed text cannot contain one. The first character picks
    // the action, and for "=x" the rest of the step is the value.
    for (const QString &step : script.split(' ', Qt::SkipEmptyParts)) {
        bool ok = true;
        switch (step.at(0).toLatin1()) {
        case 'I':
            ok = table.insert();
            break;
        case 'A':
            ok = table.append();
            break;
        case 'E':
            ok = table.edit();
            break;
        case 'P':
            ok = bool(table.post());
            break;
        case 'C':
            table.cancel();
            break;
        case 'D':
            ok = table.remove();
            break;
        case 'X':
            table.close();
            break;
        case 'F':
            ok = table.first();
            break;
        case 'N':
            ok = table.next();
            break;
        case 'R':
            ok = table.prior();
            break;
        case 'L':
            ok = table.last();
            break;
        case '=':
            ok = table.setValue("Nome", step.mid(1));
            break;
        default:
            QFAIL("unknown step");
        }
        QVERIFY2(ok, qPrintable(step));
    }
    QCOMPARE(stateName(table.state()), state);
    QCOMPARE(table.value("Nome").toString(), current);
    // Read by a fresh cursor while table is still open, so this sees what reached storage and not
    // what the first cursor merely holds.
    QCOMPARE(storedNames(), stored);
    QCOMPARE(notices.errors, QStringList());
}

void TestTableCursor::insertsKeepTheirPlace()
{
    // Many records inserted into the same gap use up the room between two positions; the
    // order must still hold.
    TestDataDir dir;
    fillBanks("first,last");
    TableCursor table("TblBanco.DB");
    QVERIFY(table.open());
    QStringList expected = {"first"};
    // Each pass inserts before "last" and so after the number added previously, which narrows the
    // same gap from one side. A double between 1 and 2 can be halved only about 52 times, so 80
    // passes go past what plain halving could give.
    for (int i = 0; i < 80; ++i) {
        QVERIFY(table.last());
        QVERIFY(table.insert());
        QVERIFY(table.setValue("Nome", QString::number(i)));
        QVERIFY(table.post());
        expected << QString::number(i);
    }
    expected << "last";
    QCOMPARE(storedNames(), expected.join(','));
}

void TestTableCursor::bofAndEof()
{
    TestDataDir dir;
    fillBanks("a,b,c");
    TableCursor table("TblBanco.DB");
    QVERIFY(table.open());
    QVERIFY(table.bof());
    QVERIFY(!table.eof());
    QStringList walked;
    // eof() turns true only when next() is called on the last record, not on arriving there. That
    // is why the loop also collects c, and why recNo() still says 2 afterwards.
    while (!table.eof()) {
        walked << table.value("Nome").toString();
        QVERIFY(table.next());
    }
    QCOMPARE(walked, QStringList({"a", "b", "c"}));
    QCOMPARE(table.recNo(), 2);
    QVERIFY(table.first());
    QVERIFY(table.bof());

    TableCursor empty("TblChRecebido.DB");
    QVERIFY(empty.open());
    // With no records the cursor is at both ends at once and has no current record, which recNo()
    // shows as -1.
    QVERIFY(empty.bof() && empty.eof());
    QCOMPARE(empty.recNo(), -1);
    QCOMPARE(empty.recordCount(), 0);
}

void TestTableCursor::fieldRules()
{
    TestDataDir dir;
    TableCursor table("TblChEmitido.db");
    QVERIFY(table.open());
    QVERIFY(table.insert());
    // Eight characters go into a field that keeps six, so the reader finds "123456"; the value is
    // shortened without an error.
    QVERIFY(table.setValue("Agencia", "12345678"));
    // Empty text clears a field, whether text or number: both are read back as null further down,
    // not as "" or 0.
    QVERIFY(table.setValue("Nominal", ""));
    QVERIFY(table.setValue("Codigo", ""));
    // A date field keeps only the day, so 15:30 is dropped and a plain QDate comes back.
    QVERIFY(table.setValue("Emissao", QDateTime(QDate(2026, 12, 22), QTime(15, 30))));
    // Valor was never set. asFloat() gives 0.0 for it both here and after saving, while value()
    // still tells that it is null.
    QCOMPARE(table.asFloat("Valor"), 0.0);
    QVERIFY(table.post());

    // The same table under another spelling: the record was written through "TblChEmitido.db" and
    // is read through "TblChEmitido.DB".
    TableCursor reader("TblChEmitido.DB");
    QVERIFY(reader.open());
    QCOMPARE(reader.value("Agencia").toString(), QString("123456"));
    QVERIFY(reader.value("Nominal").isNull());
    QVERIFY(reader.value("Codigo").isNull());
    QVERIFY(reader.value("Valor").isNull());
    QCOMPARE(reader.asFloat("Valor"), 0.0);
    QCOMPARE(reader.value("Emissao"), QVariant(QDate(2026, 12, 22)));
}

void TestTableCursor::setValueNeedsEditState()
{
    TestDataDir dir;
    CursorReports notices;
    fillBanks("a");
    TableCursor table("TblBanco.DB");
    notices.watch(&table);
    QVERIFY(table.open());
    // Outside edit and insert the value is refused with exactly one error, and neither the state
    // nor the stored record changes.
    QVERIFY(!table.setValue("Nome", "b"));
    QCOMPARE(notices.errors.size(), 1);
    QCOMPARE(table.state(), TableCursor::Browse);
    QCOMPARE(storedNames(), QString("a"));
}

void TestTableCursor::valuesSurviveReopen()
{
    TestDataDir dir;
    {
        // The inner block destroys the writing cursor, so the values compared below are read anew
        // by a second one.
        TableCursor table("TblChEmitido.db");
        QVERIFY(table.open());
        QVERIFY(table.insert());
        QVERIFY(table.setValue("Codigo", 7));
        QVERIFY(table.setValue("Banco", "Banco do Povo"));
        QVERIFY(table.setValue("Emissao", QDate(2026, 2, 28)));
        QVERIFY(table.setValue("Valor", 1500.5));
        QVERIFY(table.setValue("Cidade", "São Paulo"));
        QVERIFY(table.post());
    }
    TableCursor table("TblChEmitido.db");
    QVERIFY(table.open());
    QCOMPARE(table.recordCount(), 1);
    QCOMPARE(table.value("Codigo"), QVariant(7));
    QCOMPARE(table.value("Banco"), QVariant("Banco do Povo"));
    QCOMPARE(table.value("Emissao"), QVariant(QDate(2026, 2, 28)));
    // Amounts come back as Money counted in cents: 1500.5 becomes 150050.
    QCOMPARE(table.value("Valor").value<Money>(), Money::fromCents(150050));
    QCOMPARE(table.value("Cidade"), QVariant("São Paulo"));
}

void TestTableCursor::cursorsShareATable()
{
    TestDataDir dir;
    TableCursor window("TblChEmitido.db");
    TableCursor report("TblChEmitido.DB");
    QVERIFY(window.open());
    QVERIFY(report.open());
    QCOMPARE(report.recordCount(), 0);
    QVERIFY(window.insert());
    QVERIFY(window.setValue("Nominal", "Fulano"));
    QVERIFY(window.post());
    // Moving to the first record also reads the table again, which is how the report learns of a
    // record added after it was opened.
    QVERIFY(report.first());
    QCOMPARE(report.recordCount(), 1);
    QCOMPARE(report.value("Nominal"), QVariant("Fulano"));

    // A change to a record the other cursor already shows is seen on its next read too.
    QVERIFY(window.edit());
    QVERIFY(window.setValue("Nominal", "Beltrano"));
    QVERIFY(window.post());
    QVERIFY(report.first());
    QCOMPARE(report.value("Nominal"), QVariant("Beltrano"));
}

void TestTableCursor::typedTextNeverBecomesSql()
{
    TestDataDir dir;
    // The text would close a quoted value and run a second statement if it were pasted into SQL.
    // It holds no comma, because fillBanks() would split it into several banks there.
    const QString hostile = "x'); DROP TABLE \"TblBanco\"; --";
    fillBanks(hostile);
    QCOMPARE(storedNames(), hostile);
}

void TestTableCursor::openFailures_data()
{
    QTest::addColumn<bool>("prepare");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("expected");
    // The two rows fail at different points: here the data directory itself was never made, while
    // below the directory is ready but the name belongs to no known table.
    QTest::newRow("missing directory") << false << "TblBanco.DB"
                                       << "não foi encontrada";
    QTest::newRow("unknown table") << true << "TblOutra.DB"
                                   << "não existe";
}

void TestTableCursor::openFailures()
{
    QFETCH(bool, prepare);
    QFETCH(QString, table);
    QFETCH(QString, expected);
    TestDataDir dir(prepare);
    CursorReports notices;
    TableCursor cursor(table);
    notices.watch(&cursor);
    QVERIFY(!cursor.open());
    QCOMPARE(cursor.state(), TableCursor::Inactive);
    QCOMPARE(notices.errors.size(), 1);
    QVERIFY2(notices.errors.first().contains(expected), qPrintable(notices.errors.first()));
    // A failed open must not leave an empty file behind under the name that was asked for.
    QVERIFY(!QFile::exists(dir.file(table)));
}

void TestTableCursor::foreignFileIsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    QByteArray noise;
    // The bytes come from a formula so that they are the same on each run.
    for (int i = 0; i < 4096; ++i)
        noise.append(char((i * 7919) % 251));
    QTest::newRow("random bytes") << noise;
    QTest::newRow("empty file") << QByteArray();
    // Only a marker: the test builds a real database with a foreign table and puts its bytes in
    // place of this text.
    QTest::newRow("another program's database") << QByteArray("sqlite");
}

void TestTableCursor::foreignFileIsLeftAlone()
{
    QFETCH(QByteArray, content);
    TestDataDir dir(false);
    QVERIFY(QDir().mkpath(dir.path()));
    const QString file = QDir(dir.path()).filePath("TblBanco.DB");
    if (content == "sqlite") {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec("CREATE TABLE agenda (nome TEXT)"));
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("other");
        QFile read(file);
        QVERIFY(read.open(QIODevice::ReadOnly));
        // From here on content holds what is really in the file, so the comparison at the end
        // works alike for the three rows.
        content = read.readAll();
    } else {
        QFile write(file);
        QVERIFY(write.open(QIODevice::WriteOnly));
        write.write(content);
    }

    CursorReports notices;
    QString error;
    // One unusable file does not make the preparation fail; the problem shows only when that table
    // is opened.
    QVERIFY(DatabaseDirectory::prepare(&error));
    TableCursor cursor("tblbanco.db");
    notices.watch(&cursor);
    QVERIFY(!cursor.open());
    QCOMPARE(notices.errors.size(), 1);
    QVERIFY2(notices.errors.first().contains("Não foi possível abrir a tabela"),
             qPrintable(notices.errors.first()));
    QFile read(file);
    QVERIFY(read.open(QIODevice::ReadOnly));
    QCOMPARE(read.readAll(), content);
    // The file must still be the only one whose name contains TblBanco in any case, so it was
    // neither set aside under a new name nor joined by a "tblbanco.db", the spelling used to open
    // it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).filter("TblBanco", Qt::CaseInsensitive),
             QStringList({"TblBanco.DB"}));
}

void TestTableCursor::lockedTableIsReportedAndKept()
{
    TestDataDir dir;
    CursorReports notices;
    fillBanks("a");
    TableCursor table("TblBanco.DB");
    notices.watch(&table);
    QVERIFY(table.open());
    QVERIFY(table.edit());
    QVERIFY(table.setValue("Nome", "b"));
    {
        // This connection has to be out of scope before removeDatabase(), hence the block around
        // it.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "locker");
        other.setDatabaseName(dir.file("TblBanco.DB"));
        QVERIFY(other.open());
        QSqlQuery lock(other);
        // The exclusive lock is held while the cursor posts and released only afterwards, so
        // post() cannot succeed by waiting.
        QVERIFY(lock.exec("BEGIN EXCLUSIVE"));
        QVERIFY(!table.post());
        QVERIFY(lock.exec("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase("locker");
    QCOMPARE(notices.errors.size(), 1);
    QVERIFY2(notices.errors.first().contains("em uso"), qPrintable(notices.errors.first()));
    // The failed save keeps the cursor in Edit with the typed "b", so nothing has to be entered
    // again and the same post() works once the lock is gone.
    QCOMPARE(table.state(), TableCursor::Edit);
    QCOMPARE(table.value("Nome"), QVariant("b"));
    QVERIFY(table.post());
    QCOMPARE(storedNames(), QString("b"));
}

void TestTableCursor::postSurvivesKill()
{
#ifdef Q_OS_UNIX
    TestDataDir dir;
    QProcess child;
    child.start(CRASH_CHILD, QStringList());
    QVERIFY(child.waitForFinished(30000));
    // The child must have been ended by a signal. A normal exit would prove little, since closing
    // the file properly could have saved the record.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(storedNames(), QString("Sobrevivente"));
#else
    QSKIP("needs SIGKILL");
#endif
}

void TestTableCursor::prepareCreatesPrivateTables()
{
    TestDataDir dir(false);
    QString error;
    QVERIFY(DatabaseDirectory::prepare(&error));
    // Everything that group and others could be granted. The checks mask with it and expect
    // nothing to remain, for the directory and for the table files alike.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFileInfo(dir.path()).permissions() & others, QFileDevice::Permissions());
    const QString cheque = "Codigo,Banco,Agencia,Conta,Emissao,Valor,ValorExtenso,Nominal,BomPara";
    const QList<QPair<QString, QString>> tables = {
        {"TblBanco.DB", "Codigo,Nome,Endereço,Cidade,Estado,Cep,Obs"},
        {"TblChEmitido.DB", cheque + ",Dia,Mes,Ano,Cidade"},
        {"TblChRecebido.DB", cheque},
    };
    for (const auto &[table, fields] : tables) {
        QVERIFY(QFile::exists(QDir(dir.path()).filePath(table)));
        QCOMPARE(QFileInfo(dir.file(table)).permissions() & others, QFileDevice::Permissions());
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "layout");
        db.setDatabaseName(dir.file(table));
        QVERIFY(db.open());
        QSqlQuery query(db);
        // The SQL table is named like the file without its ending: "TblBanco.DB" holds TblBanco.
        // The second column of the answer is the column name.
        QVERIFY(query.exec(QString("PRAGMA table_info(\"%1\")").arg(table.section('.', 0, 0))));
        QStringList columns;
        while (query.next())
            columns << query.value(1).toString();
        // The statement is released first, then the handle, so that nothing uses the connection
        // when it is removed. The name "layout" can then be taken again for the next table.
        query = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("layout");
        // Two columns stand before the fields listed above and are skipped; the rest must match in
        // number and in order.
        QCOMPARE(columns.mid(2).join(','), fields);
    }
    // A second start leaves the tables and their records as they are.
    fillBanks("a");
    QVERIFY(DatabaseDirectory::prepare(&error));
    QCOMPARE(storedNames(), QString("a"));
}

void TestTableCursor::twoCopies_data()
{
    // A bank "Banco" of "Velha", "SP" is open in two copies. The first does its step and saves,
    // then the second does its own and saves, answering the question (if any) with answer.
    // Steps: field=value edits, "delete" deletes, "insert" appends a bank of the copy's letter.
    // The first copy is a cursor on a connection of its own, or another program.
    QTest::addColumn<bool>("otherProcess");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("secondShows");

    const struct
    {
        const char *name;
        const char *first;
        const char *second;
        bool answer;
        // The result of the second copy's step. It is false when the user discards, although no
        // error is reported and the cursor returns to Browse.
        bool saved;
        int questions;
        // Names, cities and states in that order, joined by "|", with the records inside each
        // separated by commas. "Banco|Rio|RJ" is one bank holding both changes; "||" is three
        // empty lists, an empty table.
        const char *stored;
        // The city the second copy stands on afterwards: Rio when it took over the other copy's
        // change, and empty after an insert, since its new bank has only a name.
        const char *secondShows;
    } cases[] = {
        {"different fields", "Cidade=Rio", "Estado=RJ", false, true, 0, "Banco|Rio|RJ", "Rio"},
        {"same field, saved over", "Cidade=Rio", "Cidade=Recife", true, true, 1, "Banco|Recife|SP",
         "Recife"},
        {"same field, discarded", "Cidade=Rio", "Cidade=Recife", false, false, 1, "Banco|Rio|SP",
         "Rio"},
        {"deleted, saved again", "delete", "Cidade=Recife", true, true, 1, "Banco|Recife|SP",
         "Recife"},
        {"deleted, discarded", "delete", "Cidade=Recife", false, false, 1, "||", ""},
        {"both inserting", "insert", "insert", false, true, 0, "Banco,A,B|Velha,~,~|SP,~,~", ""},
    };
    for (const bool otherProcess : {false, true}) {
        for (const auto &c : cases) {
            QTest::addRow("%s%s", c.name, otherProcess ? ", another program" : "")
                << otherProcess << QString(c.first) << QString(c.second) << c.answer << c.saved
                << c.questions << QString(c.stored) << QString(c.secondShows);
        }
    }
}

void TestTableCursor::twoCopies()
{
    QFETCH(bool, otherProcess);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, answer);
    QFETCH(bool, saved);
    QFETCH(int, questions);
    QFETCH(QString, stored);
    QFETCH(QString, secondShows);

    TestDataDir dir;
    TableContents::fill("TblBanco.DB",
                        {{{"Nome", "Banco"}, {"Cidade", "Velha"}, {"Estado", "SP"}}});
    CursorReports notices;
    // There is one prepared answer for both cursors. A second conflict would be answered with no,
    // and the count of questions would show it.
    notices.answers = {answer};
    TableCursor one("TblBanco.DB");
    notices.watch(&one);
    TableCursor two("TblBanco.DB");
    notices.watch(&two);
    // Both cursors open before the first step, so the second still works from the old values when
    // the record changes under it.
    QVERIFY(one.open());
    QVERIFY(two.open());
    // Each part runs only if the one before succeeded, and the result is that of the last call.
    // "Cidade=Rio" is split at "=" into the field Cidade and the value Rio.
    const auto step = [](TableCursor &copy, const QString &what, const QString &letter) {
        if (what == "delete")
            return copy.remove();
        if (what == "insert")
            return copy.append() && copy.setValue("Nome", letter) && copy.post();
        return copy.edit() && copy.setValue(what.section('=', 0, 0), what.section('=', 1)) &&
               copy.post();
    };
    if (otherProcess) {
        // The same step as statements of another program.
        QString statement = QString("UPDATE TblBanco SET %1 = '%2'")
                                .arg(first.section('=', 0, 0), first.section('=', 1));
        // "delete" and "insert" contain no "=", so the UPDATE built above suits only the field
        // steps and is replaced for these two. The insert takes the highest position plus one,
        // which appends the bank as append() does in the other variant.
        if (first == "delete")
            statement = "DELETE FROM TblBanco";
        else if (first == "insert")
            statement = "INSERT INTO TblBanco (_ordem, Nome) SELECT max(_ordem) + 1, 'A' "
                        "FROM TblBanco";
        QProcess child;
        child.start(SQL_CHILD, {dir.file("TblBanco.DB"), statement});
        QVERIFY(child.waitForFinished(30000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAllStandardError().constData());
    } else {
        QVERIFY(step(one, first, "A"));
    }
    // The second copy is not refreshed before its step, so what the first did comes to light only
    // now. Changing another field goes through silently; changing the same field, or a deleted
    // record, brings up the question.
    QCOMPARE(step(two, second, "B"), saved);

    QCOMPARE(notices.questions.size(), questions);
    QCOMPARE(notices.errors, QStringList());
    QCOMPARE(two.state(), TableCursor::Browse);
    QCOMPARE(two.value("Cidade").toString(), secondShows);
    QCOMPARE(QStringList({TableContents::stored("TblBanco.DB", "Nome"),
                          TableContents::stored("TblBanco.DB", "Cidade"),
                          TableContents::stored("TblBanco.DB", "Estado")})
                 .join('|'),
             stored);
}

void TestTableCursor::firstStartOfManyCopies()
{
    // Several copies started at the same moment on an empty directory all create the tables;
    // every one must end up saving into the one table that stays.
    TestDataDir dir(false);
    // One moment 1.5 seconds ahead is handed to the children, so that the time taken to launch
    // eight processes does not spread out their start.
    const qint64 start = QDateTime::currentMSecsSinceEpoch() + 1500;
    const int copies = 8;
    // QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < copies; ++i) {
        children.push_back(std::make_unique<QProcess>());
        children.back()->start(FIRST_START_CHILD,
                               {QString::number(start), QString("Copia %1").arg(i)});
    }
    QStringList expected;
    for (int i = 0; i < copies; ++i) {
        QVERIFY(children.at(i)->waitForFinished(30000));
        QVERIFY2(children.at(i)->exitCode() == 0,
                 children.at(i)->readAllStandardError().constData());
        expected << QString("Copia %1").arg(i);
    }
    QStringList names = storedNames().split(',');
    // The order in which the copies save is open, so the names are sorted before comparing. Plain
    // text sorting matches the expected list because the numbers have one digit; "Copia 10" would
    // sort before "Copia 2".
    names.sort();
    QCOMPARE(names, expected);
    // Hidden entries are listed as well, so neither temporary tables nor SQLite's -wal and -shm
    // files may remain beside the three tables.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"TblBanco.DB", "TblChEmitido.DB", "TblChRecebido.DB"}));
}

void TestTableCursor::nothingAtATablePathIsReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("directory") << "directory"
                               << "um diretório";
#ifdef Q_OS_UNIX
    QTest::newRow("dangling link") << "link"
                                   << "um atalho para";
    QTest::newRow("pipe") << "pipe"
                          << "um arquivo especial";
#endif
}

void TestTableCursor::nothingAtATablePathIsReplaced()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    TestDataDir dir(false);
    QVERIFY(QDir().mkpath(dir.path()));
    const QString file = QDir(dir.path()).filePath("TblBanco.DB");
    // The folder in this path is never made, so a link to it leads nowhere, like one to a drive
    // that is not mounted.
    const QString target = dir.home() + "/unidade desmontada/TblBanco.DB";
    if (kind == "directory") {
        // The folder inside lets the test see later that the directory was kept with its content.
        QVERIFY(QDir().mkpath(file + "/dentro"));
    } else if (kind == "link") {
        QVERIFY(QFile::link(target, file));
    } else {
#ifdef Q_OS_UNIX
        // Opening a pipe for reading waits until someone opens it for writing, so a cursor that
        // simply tried to read it would hang here.
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
#endif
    }

    CursorReports notices;
    QString error;
    // Run twice, as by two starts of the program: the second must cope with the same obstacle,
    // with the two other tables already in place.
    QVERIFY(DatabaseDirectory::prepare(&error));
    QVERIFY(DatabaseDirectory::prepare(&error));
    TableCursor cursor("TblBanco.DB");
    notices.watch(&cursor);
    QVERIFY(!cursor.open());
    QCOMPARE(notices.errors.size(), 1);
    QVERIFY2(notices.errors.first().contains(said), qPrintable(notices.errors.first()));
    QVERIFY2(notices.errors.first().contains("TblBanco.DB"), qPrintable(notices.errors.first()));
    // The text sent with the signal is also the one kept in the cursor for later asking.
    QCOMPARE(cursor.lastError(), notices.errors.first());

    const QFileInfo info(file);
    if (kind == "directory") {
        QVERIFY(info.isDir());
        QCOMPARE(QDir(file).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList("dentro"));
    } else if (kind == "link") {
        QVERIFY(info.isSymLink());
        // Nothing was created through the link at the place it points to.
        QVERIFY(!QFileInfo::exists(target));
    } else {
        // Something that exists but is neither a file nor a directory: the pipe is still there.
        QVERIFY(info.exists() && !info.isFile() && !info.isDir());
    }
    // The other two tables were made as usual, and no temporary file is left behind.
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList({"TblBanco.DB", "TblChEmitido.DB", "TblChRecebido.DB"}));
}

// The data directory is a link to a folder on a drive that is not mounted, whose mount point
// is there: the folder is not made on the mount point with empty tables in it.
void TestTableCursor::dataDirectoryOnAMissingDriveIsNotMade()
{
#ifdef Q_OS_UNIX
    TestDataDir dir(false);
    const QString mountPoint = dir.home() + "/unidade";
    QVERIFY(QDir().mkpath(mountPoint));
    // Only the parent folder is made. The data directory's own name must stay free, because the
    // link takes it in the next step.
    QVERIFY(QDir().mkpath(QFileInfo(dir.path()).path()));
    QVERIFY(QFile::link(mountPoint + "/Talvix", dir.path()));
    QString error;
    QVERIFY(!DatabaseDirectory::prepare(&error));
    QVERIFY2(error.contains(dir.path()) && error.contains("um atalho para"), qPrintable(error));
    // The mount point has to stay empty, hidden entries included: tables made there would vanish
    // from view as soon as the drive is mounted over it.
    QVERIFY(QDir(mountPoint).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QVERIFY(QFileInfo(dir.path()).isSymLink());
#else
    QSKIP("needs symbolic links");
#endif
}

void TestTableCursor::orderIndexMadeAndUpgraded()
{
    const QString indexes = "SELECT name FROM sqlite_master WHERE type = 'index'";
    TestDataDir dir(false);
    QString error;
    QVERIFY(DatabaseDirectory::prepare(&error));
    QCOMPARE(sql(dir.file("TblBanco.DB"), {indexes}), QList<QVariantList>({{"TblBanco_ordem"}}));
    // SQLite keeps the WAL mode in the database file, so this separate connection sees what the
    // preparation chose.
    QCOMPARE(sql(dir.file("TblBanco.DB"), {"PRAGMA journal_mode"}), QList<QVariantList>({{"wal"}}));

    // A table made before the index existed gets it at the next start, records untouched.
    const QString file = dir.file("TblChRecebido.DB");
    QVERIFY(QFile::remove(file));
    // Position 2 is inserted before position 1, so the final "a,b" can come only from sorting by
    // _ordem and not from the order of insertion.
    sql(file, {TableDefinition::find("TblChRecebido.DB")->createStatement(),
               "INSERT INTO TblChRecebido (_ordem, Nominal) VALUES (2, 'b'), (1, 'a')"});
    QVERIFY(DatabaseDirectory::prepare(&error));
    QCOMPARE(sql(file, {indexes}), QList<QVariantList>({{"TblChRecebido_ordem"}}));
    QCOMPARE(sql(file, {"PRAGMA journal_mode"}), QList<QVariantList>({{"wal"}}));
    QCOMPARE(TableContents::stored("TblChRecebido.DB", "Nominal"), QString("a,b"));
}

void TestTableCursor::busyTableIsWaitedFor()
{
    // Another program holds the write lock for a moment; the save waits for it instead of
    // failing at once.
    TestDataDir dir;
    CursorReports notices;
    fillBanks("a");
    TableCursor table("TblBanco.DB");
    notices.watch(&table);
    QVERIFY(table.open());
    QVERIFY(table.edit());
    QVERIFY(table.setValue("Nome", "b"));
    std::promise<void> locked;
    const QString file = dir.file("TblBanco.DB");
    // Qt lets a connection be used only in the thread that made it, so this one is opened, used
    // and removed inside the thread.
    std::thread other([&locked, file] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "holder");
            db.setDatabaseName(file);
            db.open();
            QSqlQuery query(db);
            query.exec("BEGIN IMMEDIATE");
            query.exec("UPDATE TblBanco SET Cidade = 'outra'");
            // Signalled after the lock is taken and a change is pending, and the main thread waits
            // for it, so the save below starts while the table is busy.
            locked.set_value();
            QThread::msleep(500);
            query.exec("COMMIT");
        }
        QSqlDatabase::removeDatabase("holder");
    });
    locked.get_future().wait();
    const bool posted = bool(table.post());
    // The thread is joined before the result is checked. QVERIFY returns on failure, and
    // destroying a thread that is still joinable would end the program.
    other.join();
    QVERIFY(posted);
    QCOMPARE(notices.errors, QStringList());
    QCOMPARE(storedNames(), QString("b"));
    // The city written by the other connection must survive: the cursor's save came later but had
    // changed only the name.
    QCOMPARE(TableContents::stored("TblBanco.DB", "Cidade"), QString("outra"));
}

void TestTableCursor::damagedRecordIsReportedOnceAndNeverWritten()
{
    TestDataDir dir;
    DamagedTable::make(dir);
    CursorReports notices;
    TableCursor table("TblBanco.DB");
    notices.watch(&table);
    QVERIFY(table.open());
    // The damaged record still counts and keeps its row, so the rows after it do not shift.
    QCOMPARE(table.recordCount(), DamagedTable::Records);
    for (int pass = 0; pass < 2; ++pass) {
        QVERIFY(table.first());
        for (int row = 0; row < DamagedTable::Records; ++row) {
            const bool damaged = row == DamagedTable::DamagedRow;
            QCOMPARE(table.recNo(), row);
            QCOMPARE(table.isUnreadable(row), damaged);
            QCOMPARE(table.value("Nome").toString(),
                     damaged ? QString() : QString("Banco %1").arg(row + 1));
            // Also asks for a record 37 rows further on, wrapping round at the end, so the damaged
            // one is met out of turn as well as by the walk. Reading elsewhere must not disturb
            // the current record either.
            QCOMPARE(table.valueAt((row + 37) % DamagedTable::Records, 1).isNull(),
                     (row + 37) % DamagedTable::Records == DamagedTable::DamagedRow);
            QVERIFY(table.next());
        }
    }
    // Two full passes and the extra reads met the damage many times, yet it is reported once.
    QCOMPARE(notices.errors.size(), 1);
    QVERIFY2(notices.errors.first().startsWith("A tabela TblBanco.DB está danificada: "),
             qPrintable(notices.errors.first()));
    QCOMPARE(table.lastError(), notices.errors.first());

    // The damaged record cannot be edited; its intact neighbour keeps every field when one is
    // changed.
    QVERIFY(table.moveTo(DamagedTable::DamagedRow));
    // Each refusal adds a message: edit() the second, and setValue() the third, because the cursor
    // never left Browse.
    QVERIFY(!table.edit());
    QCOMPARE(table.state(), TableCursor::Browse);
    QVERIFY(!table.setValue("Cep", "1"));
    QCOMPARE(notices.errors.size(), 3);
    QVERIFY2(notices.errors.at(1).contains("danificado e não pode ser alterado"),
             qPrintable(notices.errors.at(1)));
    QVERIFY(table.moveTo(DamagedTable::DamagedRow + 1));
    QVERIFY(table.edit());
    QVERIFY(table.setValue("Cep", "01000-000"));
    QVERIFY(table.post());
    // The window count gives the number of records with a Cep, so the 1 at the end proves that no
    // other record received the value. The neighbour is "Banco 11", in row 10, as names count from
    // 1 and rows from 0.
    const QList<QVariantList> stored =
        sql(dir.file("TblBanco.DB"), {"SELECT Nome, Cidade, Cep, count(*) OVER () FROM TblBanco "
                                      "WHERE Cep IS NOT NULL"});
    QCOMPARE(stored, QList<QVariantList>({{"Banco 11", "Cidade 11", "01000-000", 1}}));
    QCOMPARE(notices.errors.size(), 3);
}

// The cursors of the start-up and of a window opened later all read the same damaged record:
// the user is told once, with the way out, and still told why that record cannot be edited.
void TestTableCursor::damageIsReportedOncePerRunAndTable()
{
    TestDataDir dir;
    DamagedTable::make(dir);
    CursorReports notices;
    // Reads one field of each record without moving the cursor, which is enough to come across the
    // damage.
    const auto walk = [&notices](TableCursor *cursor) {
        notices.watch(cursor);
        QVERIFY(cursor->open());
        for (int row = 0; row < DamagedTable::Records; ++row)
            cursor->valueAt(row, 1);
    };
    TableCursor window("TblBanco.DB");
    TableCursor listing("TblBanco.DB");
    walk(&window);
    walk(&listing);
    {
        // This cursor is gone before the next one opens, so a cursor closing in between must not
        // cause the report to be given again.
        TableCursor lookup("TblBanco.DB");
        walk(&lookup);
    }
    TableCursor later("TblBanco.DB");
    walk(&later);
    QCOMPARE(notices.errors.size(), 1);
    QVERIFY2(notices.errors.first().startsWith("A tabela TblBanco.DB está danificada: "),
             qPrintable(notices.errors.first()));
    QVERIFY2(notices.errors.first().endsWith(
                 "Restaure uma cópia de segurança (Segurança > Restaurar Cópia…)."),
             qPrintable(notices.errors.first()));
    // Silence is not ignorance: the last cursor reported nothing but still knows which record it
    // cannot read.
    QVERIFY(later.isUnreadable(DamagedTable::DamagedRow));

    QVERIFY(later.moveTo(DamagedTable::DamagedRow));
    QVERIFY(!later.edit());
    QCOMPARE(notices.errors.size(), 2);
    QCOMPARE(notices.errors.last(),
             QString("O registro %1 da tabela TblBanco.DB está danificado e não pode ser "
                     "alterado. Restaure uma cópia de segurança (Segurança > Restaurar Cópia…).")
                 .arg(DamagedTable::DamagedRow + 1));
}

void TestTableCursor::wrongTypedValuesSurviveAnEdit()
{
    // Another program wrote text into the number fields; editing another field leaves them.
    TestDataDir dir;
    const QString file = dir.file("TblChEmitido.DB");
    // SQLite stores text that is no number as text even in a numeric column, so such values can
    // really occur in a file.
    sql(file, {"INSERT INTO TblChEmitido (_ordem, Codigo, Valor, Nominal, Emissao) "
               "VALUES (1, 'abc', 'muito', 'Fulano', 'ontem')"});
    TableCursor table("TblChEmitido.db");
    QVERIFY(table.open());
    QVERIFY(table.edit());
    QVERIFY(table.setValue("Nominal", "Beltrano"));
    QVERIFY(table.post());
    // typeof() shows the storage class, so a value turned into 0 or null by the save would be
    // noticed even where a cursor showed it alike.
    QCOMPARE(sql(file, {"SELECT typeof(Codigo), Codigo, typeof(Valor), Valor, Emissao, Nominal "
                        "FROM TblChEmitido"}),
             QList<QVariantList>({{"text", "abc", "text", "muito", "ontem", "Beltrano"}}));
}

void TestTableCursor::insertsInOnePlaceMoveFewNeighbours()
{
    // 200 records inserted one before the other in the middle of 1000 use up the room between
    // two positions many times over; each time only records near the place move.
    TestDataDir dir;
    const QString file = dir.file("TblBanco.DB");
    QStringList statements = {"BEGIN"};
    // The number in the name equals the position, so a record's original place can be worked out
    // later from its name.
    for (int i = 1; i <= 1000; ++i)
        statements << QString("INSERT INTO TblBanco (_ordem, Nome) VALUES (%1, 'r%1')").arg(i);
    statements << "COMMIT";
    sql(file, statements);

    TableCursor table("TblBanco.DB");
    QVERIFY(table.open());
    // Rows count from 0, so this is r501, and the new records go between r500 and r501.
    QVERIFY(table.moveTo(500));
    QStringList expected;
    for (int i = 1; i <= 500; ++i)
        expected << QString("r%1").arg(i);
    for (int i = 0; i < 200; ++i) {
        QVERIFY(table.insert());
        QVERIFY(table.setValue("Nome", QString("n%1").arg(i)));
        QVERIFY(table.post());
    }
    // After a post the cursor stands on the new record, and the next insert goes before that one.
    // The last record made, n199, therefore comes first and n0 stands next to r501.
    for (int i = 199; i >= 0; --i)
        expected << QString("n%1").arg(i);
    for (int i = 501; i <= 1000; ++i)
        expected << QString("r%1").arg(i);
    QCOMPARE(storedNames(), expected.join(','));
    // Counts old records whose position no longer equals the number in their name: r501 must still
    // be at 501. Renumbering the whole table would move far more than the 100 allowed here.
    const QList<QVariantList> moved =
        sql(file, {"SELECT count(*) FROM TblBanco WHERE Nome LIKE 'r%' AND "
                   "_ordem <> CAST(substr(Nome, 2) AS REAL)"});
    QVERIFY2(moved.first().first().toInt() < 100, qPrintable(moved.first().first().toString()));
}

void TestTableCursor::cursorOpenedAfterAnotherProgramWroteSeesIt()
{
    // Cursors opened one after the other share the table's order only while nobody writes.
    TestDataDir dir;
    fillBanks("a,b");
    TableCursor first("TblBanco.DB");
    QVERIFY(first.open());
    // Position 0.5 comes before the first bank, so the new one must be the current record of a
    // cursor opened from now on.
    sql(dir.file("TblBanco.DB"), {"INSERT INTO TblBanco (_ordem, Nome) VALUES (0.5, 'antes')"});
    TableCursor second("TblBanco.DB");
    QVERIFY(second.open());
    // The first cursor is still open with the order of two records; taking that over would give 2
    // here.
    QCOMPARE(second.recordCount(), 3);
    QCOMPARE(second.value("Nome").toString(), QString("antes"));
    TableCursor third("TblBanco.DB");
    QVERIFY(third.open());
    QCOMPARE(third.recordCount(), 3);
    QVERIFY(third.last());
    QVERIFY(third.append());
    QVERIFY(third.setValue("Nome", "depois"));
    QVERIFY(third.post());
    TableCursor fourth("TblBanco.DB");
    QVERIFY(fourth.open());
    QCOMPARE(fourth.recordCount(), 4);
    QVERIFY(first.last());
    // The oldest cursor reads again when it moves and finds both additions, the one from outside
    // and the one of a cursor beside it.
    QCOMPARE(first.recordCount(), 4);
    QCOMPARE(first.value("Nome").toString(), QString("depois"));
}

void TestTableCursor::othersChangesAreSeenAtTheNextRead_data()
{
    QTest::addColumn<bool>("otherProcess");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");

    // The first three change which records there are or how they are ordered. The last changes
    // only a value, so the order stays the same and a cursor has to notice that the record itself
    // is out of date.
    const QList<std::tuple<const char *, QString, QString>> changes = {
        {"inserção", "INSERT INTO TblBanco (_ordem, Nome) VALUES (1.5, 'x')", "a,x,b,c"},
        {"exclusão", "DELETE FROM TblBanco WHERE Nome = 'b'", "a,c"},
        {"nova ordem", "UPDATE TblBanco SET _ordem = 0 WHERE Nome = 'c'", "c,a,b"},
        {"alteração", "UPDATE TblBanco SET Nome = 'B' WHERE Nome = 'b'", "a,B,c"},
    };
    for (const bool otherProcess : {false, true}) {
        for (const auto &[name, statement, expected] : changes) {
            QTest::addRow("%s, %s", name, otherProcess ? "outro processo" : "outra conexão")
                << otherProcess << statement << expected;
        }
    }
}

// Two cursors of this program share the table's order; a change committed by another connection
// or another program is seen by both at their next reading, and by a cursor opened after it.
void TestTableCursor::othersChangesAreSeenAtTheNextRead()
{
    QFETCH(bool, otherProcess);
    QFETCH(QString, statement);
    QFETCH(QString, expected);

    TestDataDir dir;
    CursorReports notices;
    fillBanks("a,b,c");
    TableCursor window("TblBanco.DB");
    notices.watch(&window);
    TableCursor report("TblBanco.DB");
    notices.watch(&report);
    QVERIFY(window.open());
    QVERIFY(report.open());
    QCOMPARE(cursorNames(window), QString("a,b,c"));
    QCOMPARE(cursorNames(report), QString("a,b,c"));
    if (otherProcess) {
        QProcess child;
        child.start(SQL_CHILD, {dir.file("TblBanco.DB"), statement});
        QVERIFY(child.waitForFinished(30000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAllStandardError().constData());
    } else {
        sql(dir.file("TblBanco.DB"), {statement});
    }
    // One cursor reads again through refresh() and the other through first(), so both ways of
    // noticing the change are tried.
    QVERIFY(window.refresh());
    QCOMPARE(cursorNames(window), expected);
    QVERIFY(report.first());
    QCOMPARE(cursorNames(report), expected);
    TableCursor later("TblBanco.DB");
    notices.watch(&later);
    QVERIFY(later.open());
    QCOMPARE(cursorNames(later), expected);
    QCOMPARE(notices.errors, QStringList());
}

void TestTableCursor::cursorsOfOneProgramSeeEachOthersWrites_data()
{
    // Banks a, b, c, with b stored so close after a that nothing fits between them: a record
    // inserted there gives its neighbours new places.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected");
    QTest::newRow("inserção com novos lugares") << "insert"
                                                << "a,x,b,c";
    QTest::newRow("inclusão no fim") << "append"
                                     << "a,b,c,x";
    QTest::newRow("exclusão") << "delete"
                              << "a,c";
    QTest::newRow("alteração") << "edit"
                               << "a,x,c";
}

// Two cursors on one table in one program, both holding the shared order: what either writes is
// seen by the other at its next reading and by a cursor opened after it, never an order read
// before the write.
void TestTableCursor::cursorsOfOneProgramSeeEachOthersWrites()
{
    QFETCH(QString, change);
    QFETCH(QString, expected);

    TestDataDir dir;
    CursorReports notices;
    // 1.0000000000000002 is the next double after 1, so no position fits between a and b, and an
    // insert there has to move a neighbour.
    sql(dir.file("TblBanco.DB"), {"INSERT INTO TblBanco (_ordem, Nome) VALUES (1, 'a'), "
                                  "(1.0000000000000002, 'b'), (2, 'c')"});
    TableCursor one("TblBanco.DB");
    notices.watch(&one);
    TableCursor two("TblBanco.DB");
    notices.watch(&two);
    QVERIFY(one.open());
    QVERIFY(two.open());
    QCOMPARE(cursorNames(two), QString("a,b,c"));
    // The cursor stands on b for each of the changes: insert goes before it, edit and delete act
    // on it, and append ignores it and goes to the end.
    QVERIFY(one.moveTo(1));
    if (change == "delete") {
        QVERIFY(one.remove());
    } else {
        // The three calls differ only in how the record is begun; typing x and saving it are
        // common to them.
        QVERIFY(change == "insert" ? one.insert() : change == "append" ? one.append() : one.edit());
        QVERIFY(one.setValue("Nome", "x"));
        QVERIFY(one.post());
    }
    QCOMPARE(cursorNames(one), expected);
    QCOMPARE(storedNames(), expected);
    // The second cursor still holds the order from before the write, possibly with old positions
    // for the moved neighbours, until it reads again here.
    QVERIFY(two.refresh());
    QCOMPARE(cursorNames(two), expected);
    {
        TableCursor later("TblBanco.DB");
        notices.watch(&later);
        QVERIFY(later.open());
        QCOMPARE(cursorNames(later), expected);
    }

    // And the other way round.
    QVERIFY(two.append());
    QVERIFY(two.setValue("Nome", "y"));
    QVERIFY(two.post());
    QVERIFY(one.refresh());
    // The second cursor appended after seeing the first one's change, so y must come at the end of
    // the changed list, with nothing lost from either.
    QCOMPARE(cursorNames(one), expected + ",y");
    TableCursor later("TblBanco.DB");
    notices.watch(&later);
    QVERIFY(later.open());
    QCOMPARE(cursorNames(later), expected + ",y");
    QCOMPARE(notices.errors, QStringList());
}

void TestTableCursor::orderReadAheadIsTakenOnlyIfNobodyWrote_data()
{
    QTest::addColumn<bool>("slices");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");

    // The insert takes its position from a's own, because the test may have multiplied the
    // positions by 15000. If a then stands at 15000, x goes to 15000.5, still before b, while a
    // fixed 1.5 would come before a.
    const QList<std::tuple<const char *, QString, QString>> changes = {
        {"ninguém grava", QString(), "a,b,c"},
        {"inserção",
         "INSERT INTO TblBanco (_ordem, Nome) SELECT _ordem + 0.5, 'x' FROM TblBanco "
         "WHERE Nome = 'a'",
         "a,x,b,c"},
        {"exclusão", "DELETE FROM TblBanco WHERE Nome = 'b'", "a,c"},
        {"nova ordem", "UPDATE TblBanco SET _ordem = 0 WHERE Nome = 'c'", "c,a,b"},
    };
    for (const bool slices : {false, true}) {
        for (const auto &[name, statement, expected] : changes) {
            QTest::addRow("%s, %s", name, slices ? "em fatias" : "de uma vez")
                << slices << statement << expected;
        }
    }
}

// The order read ahead on threads of its own, as at start-up, while another connection may
// commit a change: a cursor opened after it holds the table as it is now, whether the reading
// ended before the change or after it. Positions far apart have the order read in two slices,
// b at the start of the second.
void TestTableCursor::orderReadAheadIsTakenOnlyIfNobodyWrote()
{
    QFETCH(bool, slices);
    QFETCH(QString, statement);
    QFETCH(QString, expected);

    TestDataDir dir;
    CursorReports notices;
    fillBanks("a,b,c");
    if (slices)
        sql(dir.file("TblBanco.DB"), {"UPDATE TblBanco SET _ordem = _ordem * 15000"});
    // Held until the test ends, so that the snapshot is there while it reads ahead and when the
    // cursor opens.
    const std::shared_ptr<IdSnapshot> snapshot = IdSnapshot::forFile(dir.file("TblBanco.DB"));
    snapshot->readAhead("TblBanco");
    // The test does not wait for the reading, so the change may fall before, during or after it.
    // The expected list is the same in each case, and with no statement it is simply the untouched
    // order.
    if (!statement.isEmpty())
        sql(dir.file("TblBanco.DB"), {statement});
    TableCursor table("TblBanco.DB");
    notices.watch(&table);
    QVERIFY(table.open());
    QCOMPARE(cursorNames(table), expected);
    QCOMPARE(storedNames(), expected);
    QCOMPARE(notices.errors, QStringList());
}

void TestTableCursor::cursorOpenedWhileTheOrderIsReadAhead_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("count");
    QTest::newRow("nada") << QString() << 600;
    // 1e9 lies far beyond the highest position, about 600 times 1000, so the new record is the
    // last one.
    QTest::newRow("inclusão no fim")
        << QString("INSERT INTO TblBanco (_ordem, Nome) VALUES (1e9, 'x')") << 601;
    // This removes the very record the cursor stands on when the change comes.
    QTest::newRow("exclusão no começo") << QString("DELETE FROM TblBanco WHERE Nome = 'b1'") << 599;
}

// A cursor opened while a large table's order is still read ahead, as the windows made at
// start-up are, reads only its first records at once and the rest when a record past them is
// asked for; another program writing meanwhile leaves it with the order as it stands then.
void TestTableCursor::cursorOpenedWhileTheOrderIsReadAhead()
{
    QFETCH(QString, statement);
    QFETCH(int, count);
    TestDataDir dir;
    CursorReports notices;
    QStringList names;
    for (int i = 1; i <= 600; ++i)
        names << QString("b%1").arg(i);
    fillBanks(names.join(','));
    // Positions far apart, so that the order is read in slices.
    sql(dir.file("TblBanco.DB"), {"UPDATE TblBanco SET _ordem = _ordem * 1000"});
    const std::shared_ptr<IdSnapshot> snapshot = IdSnapshot::forFile(dir.file("TblBanco.DB"));
    // Here the result is checked, because the test makes sense only if a reading has really begun.
    QVERIFY(snapshot->readAhead("TblBanco"));
    TableCursor table("TblBanco.DB");
    notices.watch(&table);
    QVERIFY(table.open());
    // The first record has to be available even if the rest of the order is still being read.
    QCOMPARE(table.value("Nome").toString(), QString("b1"));
    if (!statement.isEmpty())
        sql(dir.file("TblBanco.DB"), {statement});
    QVERIFY(table.refresh());
    // The count needs the whole order, so the answer must not be the number of records loaded so
    // far.
    QCOMPARE(table.recordCount(), count);
    QCOMPARE(cursorNames(table), storedNames());
    QVERIFY(table.last());
    QCOMPARE(table.recNo(), count - 1);
    // The part after the last comma is the last stored name: b600, or x once that was added.
    QCOMPARE(table.value("Nome").toString(), storedNames().section(',', -1));
    QCOMPARE(notices.errors, QStringList());
}

void TestTableCursor::orderReadAheadKeepsPositionsOfOtherPrograms_data()
{
    // Positions no cursor makes, written by another program, set on banks a to d.
    QTest::addColumn<QStringList>("positions");
    // Numbers too large for a double become infinite, so "9e999" and "2e999" are the same position
    // and c and d are tied. No finite range between lowest and highest can be cut into slices
    // here.
    QTest::newRow("infinitas") << QStringList{"-9e999", "1", "9e999", "2e999"};
    // SQLite sorts text after numbers, so d with 'z' comes last, in a place no numeric range
    // covers.
    QTest::newRow("infinita e texto") << QStringList{"-9e999", "1", "2", "'z'"};
    QTest::newRow("todas infinitas") << QStringList{"9e999", "9e999", "9e999", "9e999"};
}

// The order read ahead, in slices or not, holds every record in the order a cursor reads it.
void TestTableCursor::orderReadAheadKeepsPositionsOfOtherPrograms()
{
    QFETCH(QStringList, positions);
    TestDataDir dir;
    fillBanks("a,b,c,d");
    const QString names = "abcd";
    QStringList statements;
    for (int i = 0; i < names.size(); ++i)
        statements << QString("UPDATE TblBanco SET _ordem = %1 WHERE Nome = '%2'")
                          .arg(positions.at(i), names.at(i));
    sql(dir.file("TblBanco.DB"), statements);
    // The reference is what a cursor reads, not a written-out list, because records with equal
    // positions have no order that the positions alone could tell.
    const QString expected = storedNames();
    // Four names and three commas make 7 characters, so a record already missing from the
    // reference would be noticed.
    QCOMPARE(expected.size(), 7);
    const std::shared_ptr<IdSnapshot> snapshot = IdSnapshot::forFile(dir.file("TblBanco.DB"));
    snapshot->readAhead("TblBanco");
    TableCursor table("TblBanco.DB");
    QVERIFY(table.open());
    QCOMPARE(cursorNames(table), expected);
}

// A walk over many blocks of records, forth and back, with the record being edited at a block's
// end: every record keeps its own values, the one in edit keeps the typed one until it is written.
void TestTableCursor::longWalksKeepEveryValue()
{
    TestDataDir dir;
    CursorReports notices;
    // One statement makes the records 0 to 999, with position, Codigo and the number in Nome all
    // equal to the row, so a value from a wrong record shows at once.
    sql(dir.file("TblBanco.DB"),
        {"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
         "INSERT INTO TblBanco (_ordem, Codigo, Nome) SELECT i, i, 'b' || i FROM n"});
    TableCursor table("TblBanco.DB");
    notices.watch(&table);
    QVERIFY(table.open());
    for (int row = 0; row < 1000; ++row) {
        QCOMPARE(table.value("Nome").toString(), QString("b%1").arg(row));
        if (row == 255) {
            QVERIFY(table.edit());
            QVERIFY(table.setValue("Nome", "editado"));
            // Reading a distant record makes the cursor fetch other records during the edit; the
            // next check makes sure that the typed text was not lost by it.
            QCOMPARE(table.valueAt(700, table.fieldIndex("Nome")).toString(), QString("b700"));
            QCOMPARE(table.value("Nome").toString(), QString("editado"));
        }
        // At row 255 this move also saves "editado", which is why the way back expects that name
        // there.
        QVERIFY(table.next());
    }
    QVERIFY(table.eof());
    // next() on the last record left the cursor at row 999, so the way back starts there without
    // another move.
    for (int row = 999; row >= 0; --row) {
        QCOMPARE(table.value("Codigo").toInt(), row);
        QCOMPARE(table.value("Nome").toString(),
                 row == 255 ? QString("editado") : QString("b%1").arg(row));
        QVERIFY(table.prior());
    }
    QCOMPARE(notices.errors, QStringList());
}

// Runs without a graphical session, since the tests need only the event loop of the core library.
// The include after it brings in Qt's generated code for the class, which is declared in a source
// file instead of a header.
QTEST_GUILESS_MAIN(TestTableCursor)
#include "tst_tablecursor.moc"
