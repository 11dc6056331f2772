/*
 * Drives the bank maintenance window with keys and clicks as a user would, then compares its
 * Table1 state, the text in its boxes and what the bank table holds. A test that needs records
 * fills the table before it builds the window. Stored values are compared as one text, a record
 * per comma-separated item and "~" for a field with no value, so "Recife,~" means two records and
 * an empty text means none. BitBtn1 starts a new record and BitBtn3 saves.
 */
#include "DataFixture.h"
#include "WindowTest.h"
#include "controls/DataEdit.h"
#include "controls/DataMemo.h"
#include "controls/LookupComboBox.h"
#include "maintenance/UnitBanco.h"
#include "maintenance/UnitCheque.h"

#include <QAccessible>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace WindowTest;

namespace {

const QString Table = QStringLiteral("TblBanco.DB");

} // namespace

class TestFrmBanco : public DataFixture
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order declared. A slot with a partner of the same name plus
    // _data runs once for each row the partner adds, so the two must be renamed together.
    void entersABank();
    void cadastrarShowsEmptyEditPage();
    void gravarEditsThenPosts_data();
    void gravarEditsThenPosts();
    void gravarOnEmptyTableWritesEmptyRecord();
    void gravarAfterAnotherCopyChangedTheBank_data();
    void gravarAfterAnotherCopyChangedTheBank();
    void renamedBankLeavesChecksAlone();
    void boxesAreNamedByTheirLabels();
};

void TestFrmBanco::entersABank()
{
    TFrmBanco window;
    QCOMPARE(window.windowTitle(), QString("Corvala 1.0 Manutenção de Bancos"));
    QVERIFY(showActive(&window));
    click(&window, "BitBtn1");
    control<DataEdit>(&window, "DBEdit1")->setFocus();
    // Each pair is the text to type and the control that must have the focus after Tab: "237" goes
    // into DBEdit1 and leads to DBEdit2. The tab order passes through the button BitBtn4 before it
    // reaches the memo, hence the extra Tab after the loop.
    const QList<QPair<QString, QString>> steps = {
        {"237", "DBEdit2"},
        {"Banco Bradesco", "DBEdit3"},
        {"Av. Paulista, 1", "DBEdit4"},
        {"São Paulo", "DBEdit5"},
        {"SP", "DBEdit6"},
        {"01310-100", "BitBtn4"},
    };
    for (const auto &step : steps) {
        typeAndTab(step.first);
        QCOMPARE(focusName(), step.second);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focusName(), QString("DBMemo1"));
    // No Tab follows here, so the save has to pick up memo text that was typed but not yet left.
    type("Conta antiga");
    click(&window, "BitBtn3");
    QCOMPARE(window.Table1->state(), TableCursor::Browse);
    QVERIFY(m_boxes->errors.isEmpty());
    const QList<QPair<QString, QString>> expected = {
        {"Codigo", "237"},       {"Nome", "Banco Bradesco"}, {"Endereço", "Av. Paulista, 1"},
        {"Cidade", "São Paulo"}, {"Estado", "SP"},           {"Cep", "01310-100"},
        {"Obs", "Conta antiga"},
    };
    for (const auto &field : expected)
        QCOMPARE(stored(Table, field.first), field.second);
    // Cep holds at most nine characters.
    QCOMPARE(control<DataEdit>(&window, "DBEdit6")->maxLength(), 9);
}

void TestFrmBanco::cadastrarShowsEmptyEditPage()
{
    // The old record has both a name and a note, so the empty boxes checked at the end can only
    // belong to the new record.
    fill(Table, {{{"Codigo", 1}, {"Nome", "Banco Um"}, {"Obs", "nota"}}});
    TFrmBanco window;
    QVERIFY(showActive(&window));
    auto *pages = control<QTabWidget>(&window, "PageControl1");
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(control<DataEdit>(&window, "DBEdit2")->text(), QString("Banco Um"));
    // The focus is put on the button by hand so that the later check can tell whether the change
    // of page pulls it away.
    control<QPushButton>(&window, "BitBtn1")->setFocus();
    click(&window, "BitBtn1");
    QCOMPARE(pages->currentWidget()->objectName(), QString("TabSheet2"));
    QCOMPARE(window.Table1->state(), TableCursor::Insert);
    QCOMPARE(focusName(), QString("BitBtn1"));
    for (DataEdit *edit : pages->widget(1)->findChildren<DataEdit *>())
        QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
    // The memo is not one of the DataEdit children searched above, so it needs its own check.
    QVERIFY(control<DataMemo>(&window, "DBMemo1")->toPlainText().isEmpty());
}

void TestFrmBanco::gravarEditsThenPosts_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("names");
    QTest::newRow("nothing pending") << false << "Banco Um,Banco Dois";
    QTest::newRow("a changed name") << true << "Banco Um!,Banco Dois";
}

void TestFrmBanco::gravarEditsThenPosts()
{
    QFETCH(bool, typed);
    QFETCH(QString, names);
    fill(Table, {{{"Nome", "Banco Um"}, {"Cidade", "Recife"}}, {{"Nome", "Banco Dois"}}});
    TFrmBanco window;
    QVERIFY(showActive(&window));
    control<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    if (typed) {
        auto *nome = control<DataEdit>(&window, "DBEdit2");
        nome->setFocus();
        // end(false) moves the cursor to the end without selecting, so "!" turns "Banco Um" into
        // "Banco Um!" instead of replacing it.
        nome->end(false);
        type("!");
    }
    click(&window, "BitBtn3");
    QCOMPARE(window.Table1->state(), TableCursor::Browse);
    // Still two records: the save changed the current one and did not add another.
    QCOMPARE(window.Table1->recordCount(), 2);
    QCOMPARE(stored(Table, "Nome"), names);
    QCOMPARE(stored(Table, "Cidade"), QString("Recife,~"));
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestFrmBanco::gravarOnEmptyTableWritesEmptyRecord()
{
    TFrmBanco window;
    QVERIFY(showActive(&window));
    click(&window, "BitBtn3");
    QCOMPARE(window.Table1->state(), TableCursor::Browse);
    // "~" is one record without a name; with nothing written the text would be empty. Here a save
    // on an empty table adds a record, which the window for issued checks does not do.
    QCOMPARE(stored(Table, "Nome"), QString("~"));
    QCOMPARE(stored(Table, "Codigo"), QString("~"));
}

void TestFrmBanco::gravarAfterAnotherCopyChangedTheBank_data()
{
    // While the bank "Banco Um" of Recife is shown, another copy of the program commits
    // statement; then the user adds "!" to the name and presses "Gravar", answering the
    // question, if one comes, with answer.
    QTest::addColumn<QString>("statement");
    // True writes the user's version, false takes the other copy's. In the row with 0 questions
    // the answer is never used.
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("questions");
    // This column and the next are "name|city" with "~" taken out, so a lone "|" means that
    // neither has a value.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    // The two copies changed different fields, so both changes are kept: the name from this window
    // and the city from the other.
    QTest::newRow("another field")
        << "UPDATE TblBanco SET Cidade = 'Rio'" << false << 0 << "Banco Um!|Rio"
        << "Banco Um!|Rio";
    QTest::newRow("the same field, saved over")
        << "UPDATE TblBanco SET Nome = 'Outro'" << true << 1 << "Banco Um!|Recife"
        << "Banco Um!|Recife";
    QTest::newRow("the same field, discarded")
        << "UPDATE TblBanco SET Nome = 'Outro'" << false << 1 << "Outro|Recife"
        << "Outro|Recife";
    // Writing the record again brings back the whole of it: Recife returns although the user
    // touched only the name.
    QTest::newRow("deleted, saved again")
        << "DELETE FROM TblBanco" << true << 1 << "Banco Um!|Recife"
        << "Banco Um!|Recife";
    QTest::newRow("deleted, discarded") << "DELETE FROM TblBanco" << false << 1 << "|"
                                        << "|";
}

// What the window shows after the save is what the table holds, and the user is asked before
// another copy's change is written over or a record it deleted is written again.
void TestFrmBanco::gravarAfterAnotherCopyChangedTheBank()
{
    QFETCH(QString, statement);
    QFETCH(bool, answer);
    QFETCH(int, questions);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    fill(Table, {{{"Nome", "Banco Um"}, {"Cidade", "Recife"}}});
    TFrmBanco window;
    QVERIFY(showActive(&window));
    control<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    {
        // The connection has a name of its own, so the default one stays as it is. The inner block
        // destroys the handle before removeDatabase, which Qt wants called with no user of the
        // connection left. The change falls after the window has read the bank and before the user
        // types.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "outra copia");
        other.setDatabaseName(m_dir->file(Table));
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec(statement));
        other.close();
    }
    QSqlDatabase::removeDatabase("outra copia");
    QStringList asked;
    Application::instance()->setQuestionHandler([&](const QString &text) {
        asked << text;
        return answer;
    });
    auto *nome = control<DataEdit>(&window, "DBEdit2");
    nome->setFocus();
    nome->end(false);
    type("!");
    click(&window, "BitBtn3");
    QCOMPARE(asked.size(), questions);
    QCOMPARE(window.Table1->state(), TableCursor::Browse);
    // The qualifier is needed because QFETCH has declared a local variable named stored, which
    // hides the function.
    QCOMPARE(TableContents::stored(Table, "Nome").replace("~", "") + "|" +
                 TableContents::stored(Table, "Cidade").replace("~", ""),
             stored);
    QCOMPARE(nome->text() + "|" + control<DataEdit>(&window, "DBEdit4")->text(), shown);
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->errors.join('\n')));
}

void TestFrmBanco::renamedBankLeavesChecksAlone()
{
    fill(Table, {{{"Nome", "Banco Um"}}});
    // The check holds the bank's name as text, so a rename has no link to follow into it.
    fill("TblChEmitido.db", {{{"Codigo", 1}, {"Banco", "Banco Um"}}});
    TFrmBanco banks;
    TFrmChEmitido checks;
    auto *lookup = control<LookupComboBox>(&checks, "DBLookupComboBox1");
    // The drop-down reads the banks once it is shown.
    QVERIFY(showActive(&checks));
    control<QTabWidget>(&checks, "PageControl1")->setCurrentIndex(1);
    QCOMPARE(lookup->currentText(), QString("Banco Um"));
    checks.hide();

    QVERIFY(showActive(&banks));
    control<QTabWidget>(&banks, "PageControl1")->setCurrentIndex(1);
    auto *nome = control<DataEdit>(&banks, "DBEdit2");
    nome->setFocus();
    nome->selectAll();
    type("Banco Renomeado");
    click(&banks, "BitBtn3");
    // A new bank added in the bank window is offered too.
    click(&banks, "BitBtn1");
    nome->setFocus();
    typeAndTab("Banco Novo");
    click(&banks, "BitBtn3");
    // The new record goes in ahead of the one that was current, so "Banco Novo" comes first here
    // and in the list below.
    QCOMPARE(stored(Table, "Nome"), QString("Banco Novo,Banco Renomeado"));
    QCOMPARE(stored("TblChEmitido.db", "Banco"), QString("Banco Um"));

    lookup->showPopup();
    QCOMPARE(lookup->count(), 2);
    QCOMPARE(lookup->itemText(0), QString("Banco Novo"));
    QCOMPARE(lookup->itemText(1), QString("Banco Renomeado"));
    lookup->hidePopup();
    // The check's old name is no longer a bank: the box is empty and the value kept.
    QCOMPARE(lookup->currentIndex(), -1);
    QCOMPARE(checks.Table1->value("Banco").toString(), QString("Banco Um"));
}

// A screen reader names every box of the edit page, the memo included, by the label above it.
void TestFrmBanco::boxesAreNamedByTheirLabels()
{
    TFrmBanco window;
    QStringList spoken;
    // The order of the boxes must match the order of the labels expected below.
    for (const char *box :
         {"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4", "DBEdit5", "DBEdit6", "DBMemo1"}) {
        QAccessibleInterface *accessible =
            QAccessible::queryAccessibleInterface(control<QWidget>(&window, box));
        QVERIFY(accessible);
        spoken << accessible->text(QAccessible::Name);
    }
    QCOMPARE(spoken,
             QStringList({"Código", "Nome", "Endereço", "Cidade", "Estado", "Cep", "Observações"}));
}

// The class has Q_OBJECT in a source file, so the moc output must be included after it or its
// meta-object is not built in.
QTEST_MAIN(TestFrmBanco)
#include "tst_frmbanco.moc"
