// The agenda's checks and their own windows: a check saved elsewhere appearing, a double-click
// opening a check, and open checks listed apart from the returned ones.
#include "AgendaWindow.h"
#include "CheckHistory.h"
#include "DataFixture.h"
#include "agenda/AgendaListing.h"
#include "maintenance/UnitChRecebido.h"
#include "maintenance/UnitCheque.h"

#include <QSignalSpy>
#include <QTabWidget>

using namespace AgendaWindow;
using AgendaFixture::day;
using AgendaFixture::today;

// Runs the agenda window against tables on disk and checks what it lists after checks change
// elsewhere. The tests fill the tables from the agenda fixture, then show the window with
// 22/12/2026 as today and compare its lines as texts. Changes come through a check window, through
// the handler of checkChosen, or through the portfolio before the agenda is shown. Expected texts
// and totals follow from the fixture's amounts and day offsets, so a change there has to be
// carried into them.
class TestAgendaChecks : public DataFixture
{
    Q_OBJECT

private slots:
    void checkSavedInAWindowAppearsAtTheNextShowing();
    void doubleClickOpensTheCheck();
    void openChecksAndReturnedOnes();
};

void TestAgendaChecks::checkSavedInAWindowAppearsAtTheNextShowing()
{
    AgendaFixture::fill();
    const auto agenda = shownAgenda();
    // Hidden but kept alive, so the new check can only turn up below if this same window reads the
    // tables again when shown.
    agenda->hide();

    TFrmChEmitido checks;
    checks.show();
    // Keyboard focus takes effect only in the active window, so activation is awaited before the
    // boxes are given focus and typed into.
    QApplication::setActiveWindow(&checks);
    QVERIFY(QTest::qWaitForWindowActive(&checks));
    QTest::mouseClick(checks.findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
    checks.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    // Only the first pair spells out its type; the braced ones after it take theirs from it.
    for (const auto &[box, text] : {std::pair{"DBEdit1", "77"},
                                    {"DBEdit5", "1234,56"},
                                    {"DBEdit7", "Padaria"},
                                    {"DBEdit8", "24/12/2026"}}) {
        auto *edit = checks.findChild<QLineEdit *>(box);
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    QTest::mouseClick(checks.findChild<QPushButton *>("BitBtn3"), Qt::LeftButton);
    QCOMPARE(TableContents::stored("TblChEmitido.db", "Codigo"), QString("77,10,11,12,13,24,25"));
    checks.hide();

    agenda->show();
    // Received checks come first, then issued ones, both by due date: 77, due 24/12, falls between
    // 10 (22/12) and 12 (28/12). Codes 5, 6, 13, 20, 21, 24 and 25 have no date or one outside the
    // period.
    QCOMPARE(checkCodes(*agenda), QString("1,7,2,4,3,11,10,77,12"));
    QVERIFY(lines(*agenda).contains("24/12/2026|77|Padaria|" + R + "1.234,56"));
    // 80,25 + 300,00 + 1.234,56 + 500,00 = 2.114,81, the issued checks with the new one counted.
    QVERIFY(lines(*agenda).contains("Total do período|" + R + "2.114,81"));
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestAgendaChecks::doubleClickOpensTheCheck()
{
    AgendaFixture::fill();
    TFrmChRecebido received;
    const auto window = shownAgenda();
    // The double-click is aimed at a cell's position on screen, so the window must be up first.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // Stands in for the main window: opens the check's window on it, where the user changes
    // the payee and saves it.
    QList<QPair<CheckAgenda::Kind, QString>> opened;
    connect(window.get(), &TFrmAgenda::checkChosen, this, [&](CheckAgenda::Kind kind, qint64 id) {
        QVERIFY(received.Table1->moveToId(id));
        // The payee is noted before the edit, which is why "Pedro" is expected below while the
        // table already holds "Pedro Paulo".
        opened << qMakePair(kind, received.Table1->value("Nominal").toString());
        QVERIFY(received.Table1->edit());
        QVERIFY(received.Table1->setValue("Nominal", "Pedro Paulo"));
        QVERIFY(received.Table1->post());
    });
    doubleClickRow(window.get(), rowOfCode(*window, "3"));
    QCOMPARE(opened,
             (QList<QPair<CheckAgenda::Kind, QString>>{{CheckAgenda::Kind::Received, "Pedro"}}));
    QCOMPARE(received.Table1->value("Codigo").toInt(), 3);
    // The change made there is in the agenda when the window comes back.
    QVERIFY(lines(*window).contains("28/12/2026|3|Caixa|Pedro Paulo|" + R + "1.000,01"));

    // A heading, a subtotal or a total opens nothing.
    opened.clear();
    doubleClickRow(window.get(), 0);
    // Check 3 is the only one due on 28/12, so the row after it is that day's subtotal.
    doubleClickRow(window.get(), rowOfCode(*window, "3") + 1);
    QVERIFY(opened.isEmpty());
}

void TestAgendaChecks::openChecksAndReturnedOnes()
{
    using E = CheckEvent::Kind;
    AgendaFixture::fill();
    // Check 1 came back from the bank; 7 and the issued 11 cleared; 2 was returned and is
    // presented again.
    CheckHistory::happened(CheckEvent::Side::Recebido, 1, {E::Depositado, E::Devolvido});
    // Events start on 20/12 and go one day at a time, so check 7 clears on 21/12.
    CheckHistory::happened(CheckEvent::Side::Recebido, 7, {E::Depositado, E::Compensado});
    CheckHistory::happened(CheckEvent::Side::Recebido, 2,
                           {E::Depositado, E::Devolvido, E::Reapresentado});
    CheckHistory::happened(CheckEvent::Side::Emitido, 11, {E::Compensado});
    CheckPortfolio portfolio(CheckEvent::Side::Recebido);
    QString error;
    QVERIFY(portfolio.open(m_dir->path(), &error));
    QList<PortfolioCheck> checks;
    QVERIFY(portfolio.checks(&checks, &error));
    // The first check is code 1. The name and phone given here appear in its returned line where
    // the payee José Conceição would stand.
    QVERIFY2(portfolio.setData(checks.first().id, {},
                               {"Ana Lima", "", "(11) 5555-0000", "", "", ""}, &error),
             qPrintable(error));

    const auto window = shownAgenda();
    QVERIFY(!window->EveryCheckBox->isChecked());
    // The returned 100,00 stays out of the totals: 290,50 + 1.000,01 = 1.290,51 received, less
    // 800,00 issued, leaves 490,51. Check 1 is listed under the day of its return, 21/12, not its
    // due date 20/12.
    QCOMPARE(lines(*window),
             QStringList({
                 "Cheques recebidos (a depositar)",
                 "22/12/2026|2|Itaú|Maria|" + R + "250,50",
                 "22/12/2026|4|Itaú|Ana|" + R + "40,00",
                 "22/12/2026|Subtotal do dia|" + R + "290,50",
                 "28/12/2026|3|Caixa|Pedro|" + R + "1.000,01",
                 "28/12/2026|Subtotal do dia|" + R + "1.000,01",
                 "Total do período|" + R + "1.290,51",
                 "Cheques emitidos (a compensar)",
                 "22/12/2026|10|Caixa|Aluguel|" + R + "300,00",
                 "22/12/2026|Subtotal do dia|" + R + "300,00",
                 "28/12/2026|12|Caixa|Escola São José|" + R + "500,00",
                 "28/12/2026|Subtotal do dia|" + R + "500,00",
                 "Total do período|" + R + "800,00",
                 "Saldo (recebidos − emitidos)",
                 "22/12/2026|Saldo do dia|-" + R + "9,50",
                 "28/12/2026|Saldo do dia|" + R + "500,01",
                 "Saldo do período|" + R + "490,51",
                 "Cheques devolvidos (a receber)",
                 "21/12/2026|1|Banco do Brasil|Ana Lima - (11) 5555-0000 - 11 Cheque sem fundos "
                 "– 1ª apresentação|" +
                     R + "100,00|devolvido",
                 "Total a receber|" + R + "100,00",
             }));
    // The returned check opens from its line like any other.
    QSignalSpy chosen(window.get(), &TFrmAgenda::checkChosen);
    // The last row is "Total a receber", so the returned check is the one before it.
    doubleClickRow(window.get(), window->model()->rowCount() - 2);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first().at(1).toLongLong(), checks.first().id);
    // The printout has the section too.
    // The texts of the printout's first page.
    const auto printed = [&] {
        // Built anew at every call from the window's current agenda and filter, so the calls after
        // the box is ticked see the longer list.
        const ReportDocument document =
            AgendaListing::document(window->agenda(), window->filter(), today());
        QStringList texts;
        for (const ReportItem &item : document.pages.first().items)
            texts << item.text;
        return texts;
    };
    QVERIFY(printed().contains("Cheques devolvidos (a receber)"));
    QVERIFY(printed().contains("Total a receber"));

    // Every check, as the agenda listed them before it knew what became of them: what is closed
    // is no longer "vencido" but says what it became, and the returned section goes.
    QTest::mouseClick(window->EveryCheckBox, Qt::LeftButton);
    const QStringList every = lines(*window);
    QCOMPARE(every.mid(0, 4),
             QStringList({
                 "Cheques recebidos (a depositar)",
                 "20/12/2026|1|Banco do Brasil|José Conceição|" + R + "100,00|devolvido",
                 "20/12/2026|7|ITAU|Conceicao Ltda|" + R + "10,00|compensado",
                 "20/12/2026|Subtotal do dia|" + R + "110,00|vencido",
             }));
    QVERIFY(every.contains("15/12/2026|11|Banco do Brasil|Luz|" + R + "80,25|compensado"));
    QVERIFY(every.contains("22/12/2026|2|Itaú|Maria|" + R + "250,50"));
    // Received 110,00 + 290,50 + 1.000,01 = 1.400,51, less issued 80,25 + 300,00 + 500,00 =
    // 880,25, gives 520,26. Being the last line, it also shows that no returned section follows.
    QCOMPARE(every.last(), "Saldo do período|" + R + "520,26");
    const QAbstractItemModel *model = window->AgendaGrid->model();
    // Row 1 is check 1, past its date but closed, so it has no colour of its own; row 3 is the
    // day's subtotal, still marked "vencido" and dark red.
    QVERIFY(!model->index(1, 3).data(Qt::ForegroundRole).isValid());
    QCOMPARE(model->index(3, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkRed));
    // The period runs from seven days before the fixed today to thirty days after it.
    QVERIFY(printed().contains("Período: 15/12/2026 a 21/01/2027 - Todos os cheques"));
    QVERIFY(!printed().contains("Cheques devolvidos (a receber)"));
}

// Supplies main, which runs the private slots in the order declared. The .moc file is included
// after it because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TestAgendaChecks)
#include "tst_agendachecks.moc"
