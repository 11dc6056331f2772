// The lookup box: the list it reads from another table, and the value it chooses.

#include "DataControlsFixture.h"
#include "DataFixture.h"
#include "controls/LookupComboBox.h"

class TestLookupComboBox : public DataFixture
{
    Q_OBJECT

private slots:
    void lookupListsAndChooses();
    void lookupKeepsUnknownValue();
    void lookupReadsListAfresh();
    void lookupReadsWhenShownOrOpened();
    void lookupSearchesByTypedBeginning();
};

namespace {

// Binds one box to two cursors: Banco in the current check holds the value, and Nome in the bank
// table supplies the list. Members are destroyed in reverse order, so the box goes before its
// parent widget, and both go before the sources and cursors they were bound to.
struct LookupWindow
{
    // The box is bound and shown while both tables are still closed. Tests fill the tables first
    // and then call open(), which brings in the records.
    LookupWindow()
    {
        combo.setDataField("Banco");
        combo.setListField("Nome");
        combo.setDataSource(&source);
        combo.setListSource(&listSource);
        widget.show();
        QApplication::setActiveWindow(&widget);
    }
    // Waiting for the window to become active matters because the tests go on to set focus and
    // send keys.
    bool open() { return table.open() && banks.open() && QTest::qWaitForWindowActive(&widget); }
    QStringList entries() const
    {
        QStringList names;
        for (int i = 0; i < combo.count(); ++i)
            names << combo.itemText(i);
        return names;
    }

    TableCursor table{"TblChEmitido.db"};
    TableCursor banks{"TblBanco.DB"};
    DataSource source{&table};
    DataSource listSource{&banks};
    QWidget widget;
    LookupComboBox combo{&widget};
};

} // namespace

void TestLookupComboBox::lookupListsAndChooses()
{
    fillBanks({"Banco Um", "Banco Dois"});
    fillChecks({"Banco Dois"});
    LookupWindow w;
    QVERIFY(w.open());
    QCOMPARE(w.entries(), (QStringList{"Banco Um", "Banco Dois"}));
    QCOMPARE(w.combo.currentText(), QString("Banco Dois"));
    w.combo.setFocus();
    // The list keeps the table's order, so Banco Dois is at index 1 and Up chooses index 0, Banco
    // Um. The choice alone starts the edit and sets the field; storing it still takes post().
    QTest::keyClick(&w.combo, Qt::Key_Up);
    QCOMPARE(w.table.state(), TableCursor::Edit);
    QCOMPARE(w.table.value("Banco").toString(), QString("Banco Um"));
    QVERIFY(w.table.post());
    QCOMPARE(stored("Banco"), QString("Banco Um"));
}

void TestLookupComboBox::lookupKeepsUnknownValue()
{
    fillBanks({"Banco Um"});
    fillChecks({"Banco Antigo"});
    LookupWindow w;
    QVERIFY(w.open());
    // A value that is not in the list selects nothing, but the record keeps it and stays in
    // Browse: showing a record must not change it.
    QCOMPARE(w.combo.currentIndex(), -1);
    QCOMPARE(w.combo.currentText(), QString());
    QCOMPARE(w.table.value("Banco").toString(), QString("Banco Antigo"));
    QCOMPARE(w.table.state(), TableCursor::Browse);
    QVERIFY(w.combo.isEditable() == false);
}

void TestLookupComboBox::lookupReadsListAfresh()
{
    fillBanks({"Banco Um"});
    fillChecks({"Banco Um"});
    LookupWindow w;
    QVERIFY(w.open());
    // This bank is added after the cursors were opened, and the first one stays. The box can list
    // both only if opening the popup reads the table again.
    fillBanks({"Banco Novo"});
    w.combo.showPopup();
    QCOMPARE(w.entries(), (QStringList{"Banco Um", "Banco Novo"}));
    w.combo.hidePopup();
    QCOMPARE(w.combo.currentText(), QString("Banco Um"));
}

// Hidden, the box reads no bank; shown, it lists them and shows the value, the first of equal
// names; opened, it does the same without having been shown.
void TestLookupComboBox::lookupReadsWhenShownOrOpened()
{
    fillBanks({"Banco Um", "Banco Dois", "Banco Dois"});
    fillChecks({"Banco Dois"});
    TableCursor table{"TblChEmitido.db"};
    TableCursor banks{"TblBanco.DB"};
    DataSource source{&table};
    DataSource listSource{&banks};
    QVERIFY(table.open() && banks.open());
    QWidget widget;
    LookupComboBox shown{&widget};
    LookupComboBox opened{&widget};
    for (LookupComboBox *combo : {&shown, &opened}) {
        combo->setDataField("Banco");
        combo->setListField("Nome");
        combo->setDataSource(&source);
        combo->setListSource(&listSource);
        // An explicitly hidden child stays hidden when its parent is shown, so widget.show() below
        // reveals neither box.
        combo->hide();
    }
    // Moves the check cursor while both boxes are hidden; the moves must not make them read the
    // list.
    table.next();
    table.first();
    QCOMPARE(shown.count(), 0);
    QCOMPARE(opened.count(), 0);

    widget.show();
    shown.show();
    QCOMPARE(shown.count(), 3);
    QCOMPARE(shown.currentIndex(), 1);
    QCOMPARE(opened.count(), 0);
    opened.showPopup();
    QCOMPARE(opened.count(), 3);
    QCOMPARE(opened.currentIndex(), 1);
    opened.hidePopup();
}

void TestLookupComboBox::lookupSearchesByTypedBeginning()
{
    fillBanks({"Alfa", "Beta", "Bradesco"});
    fillChecks({"Alfa"});
    LookupWindow w;
    QVERIFY(w.open());
    w.combo.setFocus();
    // The two keys count as one beginning, whatever the case. "b" alone would stop at Beta, and
    // "r" alone matches no bank.
    QTest::keyClicks(&w.combo, "br");
    QCOMPARE(w.combo.currentText(), QString("Bradesco"));
    QCOMPARE(w.table.value("Banco").toString(), QString("Bradesco"));
    QCOMPARE(w.table.state(), TableCursor::Edit);
}

QTEST_MAIN(TestLookupComboBox)
#include "tst_lookupcombobox.moc"
