// Damaged SQLite files and values of the wrong type written by another program, SQLite's alone
// (a server neither hands out damaged pages nor stores text in a number column): the damaged
// record reported once and never written, its neighbours intact.
#include "CursorReports.h"
#include "DamagedTable.h"
#include "EngineFixture.h"
#include "TestDataDir.h"
#include "storage/TableCursor.h"

#include <QtTest>

class TestTableCursorDamage : public QObject
{
    Q_OBJECT

private slots:
    void damagedRecordIsReportedOnceAndNeverWritten();
    void damageIsReportedOncePerRunAndTable();
    void wrongTypedValuesSurviveAnEdit();

private:
    // Never started: the tables of the case's data folder.
    EngineFixture m_engine;
};

void TestTableCursorDamage::damagedRecordIsReportedOnceAndNeverWritten()
{
    TestDataDir dir;
    DamagedTable::make(dir);
    CursorReports notices;
    TableCursor table("TblBanco.DB");
    notices.watch(&table);
    QVERIFY(table.open());
    QCOMPARE(table.recordCount(), DamagedTable::Records);
    for (int pass = 0; pass < 2; ++pass) {
        QVERIFY(table.first());
        for (int row = 0; row < DamagedTable::Records; ++row) {
            const bool damaged = row == DamagedTable::DamagedRow;
            QCOMPARE(table.recNo(), row);
            QCOMPARE(table.isUnreadable(row), damaged);
            QCOMPARE(table.value("Nome").toString(),
                     damaged ? QString() : QString("Banco %1").arg(row + 1));
            QCOMPARE(table.valueAt((row + 37) % DamagedTable::Records, 1).isNull(),
                     (row + 37) % DamagedTable::Records == DamagedTable::DamagedRow);
            QVERIFY(table.next());
        }
    }
    QCOMPARE(notices.errors.size(), 1);
    QVERIFY2(notices.errors.first().startsWith("A tabela TblBanco.DB está danificada: "),
             qPrintable(notices.errors.first()));
    QCOMPARE(table.lastError(), notices.errors.first());

    // The damaged record cannot be edited; its intact neighbour keeps every field when one is
    // changed.
    QVERIFY(table.moveTo(DamagedTable::DamagedRow));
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
    const QList<QVariantList> stored =
        m_engine.sql("TblBanco.DB", {"SELECT Nome, Cidade, Cep, count(*) OVER () FROM TblBanco "
                                     "WHERE Cep IS NOT NULL"});
    QCOMPARE(stored, QList<QVariantList>({{"Banco 11", "Cidade 11", "01000-000", 1}}));
    QCOMPARE(notices.errors.size(), 3);
}

// The cursors of the start-up and of a window opened later all read the same damaged record:
// the user is told once, with the way out, and still told why that record cannot be edited.
void TestTableCursorDamage::damageIsReportedOncePerRunAndTable()
{
    TestDataDir dir;
    DamagedTable::make(dir);
    CursorReports notices;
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
    QVERIFY(later.isUnreadable(DamagedTable::DamagedRow));

    QVERIFY(later.moveTo(DamagedTable::DamagedRow));
    QVERIFY(!later.edit());
    QCOMPARE(notices.errors.size(), 2);
    QCOMPARE(notices.errors.last(),
             QString("O registro %1 da tabela TblBanco.DB está danificado e não pode ser "
                     "alterado. Restaure uma cópia de segurança (Segurança > Restaurar Cópia…).")
                 .arg(DamagedTable::DamagedRow + 1));
}

void TestTableCursorDamage::wrongTypedValuesSurviveAnEdit()
{
    // Another program wrote text into the number fields; editing another field leaves them.
    TestDataDir dir;
    m_engine.sql("TblChEmitido.DB",
                 {"INSERT INTO TblChEmitido (_ordem, Codigo, Valor, Nominal, Emissao) "
                  "VALUES (1, 'abc', 'muito', 'Fulano', 'ontem')"});
    TableCursor table("TblChEmitido.db");
    QVERIFY(table.open());
    QVERIFY(table.edit());
    QVERIFY(table.setValue("Nominal", "Beltrano"));
    QVERIFY(table.post());
    QCOMPARE(m_engine.sql("TblChEmitido.DB",
                          {"SELECT typeof(Codigo), Codigo, typeof(Valor), Valor, Emissao, Nominal "
                           "FROM TblChEmitido"}),
             QList<QVariantList>({{"text", "abc", "text", "muito", "ontem", "Beltrano"}}));
}
QTEST_GUILESS_MAIN(TestTableCursorDamage)
#include "tst_tablecursordamage.moc"
