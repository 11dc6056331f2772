// The agenda opened from the main window: its checks opened in their windows and its export.
#include "MainWindowFixture.h"

#include "TableContents.h"
#include "shell/FileField.h"
#include "shell/UnitExporta.h"

#include <QTableView>

// Seeds the check tables, opens the agenda through its menu action and drives it from the callback
// given to run(), which receives the modal window. A check that fails inside a callback leaves
// only that callback, so the tests copy what they saw into locals and compare again once run() has
// returned. The export test depends on order: a payee typed in one opening of the agenda must
// still filter the export made after it closed.
class TestMainAgenda : public MainWindowFixture
{
    Q_OBJECT

private slots:
    void agendaOpensTheChosenCheck_data();
    void agendaOpensTheChosenCheck();
    void agendaExportTakesTheAgendasFilters();
};

void TestMainAgenda::agendaOpensTheChosenCheck_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("window");
    QTest::newRow("recebido") << "TblChRecebido.DB"
                              << "TFrmChRecebido";
    QTest::newRow("emitido") << "TblChEmitido.db"
                             << "TFrmChEmitido";
}

// A double-click on a check in the agenda shows that check's maintenance window on it, over the
// agenda, and the agenda is still there when that window closes.
void TestMainAgenda::agendaOpensTheChosenCheck()
{
    QFETCH(QString, table);
    QFETCH(QString, window);
    // The code follows from the table: "TblChRecebido.DB" gives 881 and "TblChEmitido.db" gives
    // 882.
    const QString code = table.startsWith("TblChRecebido") ? "881" : "882";
    // Check 880 is a decoy with the same date: a window opened on the wrong record would show it
    // and fail the last comparison.
    TableContents::fill(table, {{{"Codigo", 880}, {"BomPara", QDate::currentDate()}},
                                {{"Codigo", code}, {"BomPara", QDate::currentDate()}}});
    QByteArray openedOver;
    QString shownCode;
    // The maintenance window is modal over the agenda, so the double-click may not return until it
    // closes. This timer keeps firing in the nested event loop and closes it from there.
    QTimer innerCloser;
    innerCloser.setInterval(5);
    connect(&innerCloser, &QTimer::timeout, this, [&] {
        auto *modal = qobject_cast<MaintenanceFrame *>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        // Stopped first so that no later tick acts on a closing window; the class name and code
        // are read while it is still open.
        innerCloser.stop();
        openedOver = modal->metaObject()->className();
        shownCode = modal->Table1->value("Codigo").toString();
        modal->close();
    });
    const Outcome outcome =
        run([this] { FrmPrincipal->AgendadeChequesBompara1->trigger(); },
            [&](QWidget *modal) {
                QCOMPARE(modal, FrmAgenda);
                QTableView *grid = FrmAgenda->AgendaGrid;
                // Searches column 1 from the first row, and -1 asks for every match, so a size of
                // 1 also proves that the code is not listed twice.
                const QModelIndexList found = grid->model()->match(
                    grid->model()->index(0, 1), Qt::DisplayRole, code, -1, Qt::MatchExactly);
                QCOMPARE(found.size(), 1);
                // Must start before the double-click, or nothing would be running to close the
                // window that it opens.
                innerCloser.start();
                const QPoint cell = grid->visualRect(found.first()).center();
                // visualRect() gives viewport coordinates, so the mouse events go to the viewport
                // and not to the view.
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
                QVERIFY(FrmAgenda->isVisible());
            });
    QCOMPARE(outcome.modal, FrmAgenda);
    QCOMPARE(QString(openedOver), window);
    QCOMPARE(shownCode, code);
}

// The agenda exported from the main window holds the checks of the period and filters the agenda
// lists.
void TestMainAgenda::agendaExportTakesTheAgendasFilters()
{
    const QDate today = QDate::currentDate();
    TableContents::fill("TblChRecebido.DB",
                        {{{"Codigo", 71}, {"Nominal", "Ana"}, {"BomPara", today}},
                         {{"Codigo", 72}, {"Nominal", "Bia"}, {"BomPara", today}}});
    // Returns a handler for run(). The payee is captured by value because the handler runs after
    // this call has ended; an empty payee just clears the filter.
    const auto typePayee = [](const QString &payee) {
        return [payee](QWidget *) {
            FrmAgenda->PayeeFilter->clear();
            QTest::keyClicks(FrmAgenda->PayeeFilter, payee);
        };
    };
    run([] { FrmPrincipal->AgendadeChequesBompara1->trigger(); }, typePayee("bia"));
    const QString file = m_dir->home() + "/agenda bia.csv";
    const Outcome outcome = run([] { FrmPrincipal->ExportarparaPlanilha1->trigger(); },
                                [&file](QWidget *modal) {
                                    auto *window = qobject_cast<TFrmExporta *>(modal);
                                    QVERIFY(window);
                                    window->ComboBox1->setCurrentText("Agenda de Cheques");
                                    window->FileField1->setFileName(file);
                                    QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
                                });
    // Clears the filter before the checks, because a failed check returns at once and would leave
    // "bia" in the global agenda.
    run([] { FrmPrincipal->AgendadeChequesBompara1->trigger(); }, typePayee(QString()));
    QCOMPARE(outcome.modalClass, QByteArray("TFrmExporta"));
    // With no message value(0) is an empty string, so the check fails instead of reading out of
    // range. The full stop after "registro" keeps a plural from matching.
    QVERIFY2(outcome.messages.value(0).contains(": 1 registro."),
             qPrintable(outcome.messages.join('\n')));
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // The semicolons on both sides tie the codes to whole fields, so 72 cannot match inside a
    // longer number.
    const QString text = QString::fromUtf8(in.readAll());
    QVERIFY2(text.contains(";72;;Bia;") && !text.contains(";71;"), qPrintable(text));
}

QTEST_MAIN(TestMainAgenda)
#include "tst_mainagenda.moc"
