// The record navigator: its buttons as the current record moves, and the text pending in a box
// when a button moves on.

#include "DataControlsFixture.h"
#include "DataFixture.h"

class TestRecordNavigator : public DataFixture
{
    Q_OBJECT

private slots:
    void pendingTextIsWrittenBeforeMove();
    void refusedPendingTextStopsMove();
    void navigatorButtons();
};

// Only the Banco box has been typed into when Next is clicked, so the move itself has to write its
// text to record 0, post that record and then show record 1. The stored column lists one value per
// record: "Novo,B".
void TestRecordNavigator::pendingTextIsWrittenBeforeMove()
{
    fillChecks({"A", "B"});
    Window w;
    QVERIFY(w.open());
    w.banco.setFocus();
    w.banco.selectAll();
    QTest::keyClicks(&w.banco, "Novo");
    // The navigator's buttons take no focus: the box still holds the typed text.
    QTest::mouseClick(w.button(RecordNavigator::Next), Qt::LeftButton);
    QVERIFY(w.banco.hasFocus());
    QCOMPARE(w.table.recNo(), 1);
    QCOMPARE(w.banco.text(), QString("B"));
    QCOMPARE(stored("Banco"), QString("Novo,B"));
}

// A text that is no valid date stops the move: one error is shown, the cursor stays on record 0 in
// Edit and the box keeps the text for correction.
void TestRecordNavigator::refusedPendingTextStopsMove()
{
    fillChecks({"A", "B"});
    Window w;
    QVERIFY(w.open());
    w.emissao.setFocus();
    QTest::keyClicks(&w.emissao, "99/99/99");
    QTest::mouseClick(w.button(RecordNavigator::Next), Qt::LeftButton);
    QCOMPARE(m_boxes->errors, QStringList{"'99/99/99' não é uma data válida."});
    QCOMPARE(w.table.recNo(), 0);
    QCOMPARE(w.table.state(), TableCursor::Edit);
    QCOMPARE(w.emissao.text(), QString("99/99/99"));
    // Posting directly is refused too while the bad text is pending, so both stored dates stay
    // empty, written "~".
    QVERIFY(!w.table.post());
    QCOMPARE(stored("Emissao"), QString("~,~"));
}

void TestRecordNavigator::navigatorButtons()
{
    Window w;
    QVERIFY(w.open());
    const QStringList hints = {"First record", "Prior record", "Next record", "Last record"};
    // The hints are indexed by button value, so this relies on First being 0 and on the order
    // First, Prior, Next, Last.
    for (int i = RecordNavigator::First; i <= RecordNavigator::Last; ++i) {
        QCOMPARE(w.button(RecordNavigator::Button(i))->property("hint").toString(), hints.at(i));
        QVERIFY(w.button(RecordNavigator::Button(i))->toolTip().isEmpty());
        QVERIFY2(!w.button(RecordNavigator::Button(i))->isEnabled(), "empty table");
    }
    // The cursor was opened on an empty table, so it is closed while the records are added and
    // then opened again to start on the first.
    w.table.close();
    fillChecks({"A", "B", "C"});
    QVERIFY(w.table.open());
    // Gives one digit per button, in the order of the loop above. On the first of three records
    // only Next and Last are enabled, "0011"; in the middle all four are, "1111"; on the last,
    // "1100".
    auto enabled = [&w] {
        QString flags;
        for (int i = RecordNavigator::First; i <= RecordNavigator::Last; ++i)
            flags += w.button(RecordNavigator::Button(i))->isEnabled() ? '1' : '0';
        return flags;
    };
    QCOMPARE(enabled(), QString("0011"));
    QTest::mouseClick(w.button(RecordNavigator::Next), Qt::LeftButton);
    QCOMPARE(enabled(), QString("1111"));
    QCOMPARE(w.banco.text(), QString("B"));
    QTest::mouseClick(w.button(RecordNavigator::Last), Qt::LeftButton);
    QCOMPARE(enabled(), QString("1100"));
    QCOMPARE(w.banco.text(), QString("C"));
    QTest::mouseClick(w.button(RecordNavigator::Prior), Qt::LeftButton);
    QCOMPARE(w.banco.text(), QString("B"));
    QTest::mouseClick(w.button(RecordNavigator::First), Qt::LeftButton);
    QCOMPARE(enabled(), QString("0011"));
    QCOMPARE(w.banco.text(), QString("A"));
}

QTEST_MAIN(TestRecordNavigator)
#include "tst_recordnavigator.moc"
