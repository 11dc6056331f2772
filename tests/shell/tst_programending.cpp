// Ending the program by any of its ways with a record typed and not yet written.
#include "MainWindowFixture.h"

#include "TableContents.h"
#include "controls/DataEdit.h"
#include "controls/DataGrid.h"
#include "storage/TableCursor.h"

#include <QPushButton>
#include <QWindow>

class TestProgramEnding : public MainWindowFixture
{
    Q_OBJECT

private slots:
    void endingAsksAboutTypedRecord_data();
    void endingAsksAboutTypedRecord();
};

void TestProgramEnding::endingAsksAboutTypedRecord_data()
{
    QTest::addColumn<QString>("way");
    // The window typed into (nothing is typed when empty), its box and the text.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("ends");

    for (const QString way : {"Sair", "Ctrl+S", "fechar"}) {
        int n = 0;
        for (const QString answer : {"Gravar", "Descartar", "Cancelar"}) {
            QTest::addRow("%s, %s", qPrintable(way), qPrintable(answer))
                << way << "FrmBanco"
                << "DBEdit2" << QString("Banco %1 %2").arg(way).arg(++n) << answer
                << (answer != "Cancelar");
        }
        QTest::addRow("%s, nada digitado", qPrintable(way)) << way << ""
                                                            << ""
                                                            << ""
                                                            << "" << true;
    }
    // Text left open in a grid cell of the new record counts as typed.
    for (const QString answer : {"Gravar", "Descartar", "Cancelar"}) {
        QTest::addRow("Sair, célula da grade, %s", qPrintable(answer))
            << "Sair"
            << "FrmBanco"
            << "DBGrid1" << QString("Banco na grade %1").arg(answer) << answer
            << (answer != "Cancelar");
    }
    // A date that is none is refused by the post: the program keeps running with it.
    QTest::newRow("Sair, Gravar recusado") << "Sair"
                                           << "FrmChEmitido"
                                           << "DBEdit4"
                                           << "99/99/9999"
                                           << "Gravar" << false;
}

// Text typed into a new record and not yet written, in a window closed since, is asked about once
// when the program ends by any of its ways; nothing is asked when nothing is pending.
void TestProgramEnding::endingAsksAboutTypedRecord()
{
    QFETCH(QString, way);
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    QFETCH(bool, ends);

    const QHash<QString, MaintenanceFrame *> windows = {{"FrmBanco", FrmBanco},
                                                        {"FrmChEmitido", FrmChEmitido}};
    MaintenanceFrame *typedInto = windows.value(window);
    if (typedInto) {
        run([typedInto] { typedInto->exec(); },
            [&](QWidget *modal) {
                QTest::mouseClick(modal->findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
                if (auto *grid = modal->findChild<DataGrid *>(box)) {
                    modal->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(0);
                    grid->setFocus();
                    grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), 1));
                    QTest::keyClick(grid, Qt::Key_F2);
                    QTest::keyClicks(QApplication::focusWidget(), typed);
                    QVERIFY(grid->isAncestorOf(QApplication::focusWidget()));
                } else {
                    auto *edit = modal->findChild<DataEdit *>(box);
                    QVERIFY(edit);
                    edit->setFocus();
                    QTest::keyClicks(edit, typed);
                }
                modal->close();
            });
        QCOMPARE(typedInto->Table1->state(), TableCursor::Insert);
        FrmPrincipal->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), FrmPrincipal);
    }
    // The next case starts with nothing pending, whatever this one found.
    const auto abandon = qScopeGuard([typedInto] {
        if (typedInto)
            typedInto->Table1->cancel();
    });
    QStringList questions;
    QStringList choices;
    Application::instance()->setChoiceHandler([&](const QString &text, const QStringList &offered) {
        questions << text;
        choices = offered;
        return int(offered.indexOf(answer));
    });
    if (way == "Sair")
        FrmPrincipal->Sair1->trigger();
    else if (way == "Ctrl+S")
        QTest::keySequence(FrmPrincipal, QKeySequence("Ctrl+S"));
    else
        FrmPrincipal->windowHandle()->close();
    Application::instance()->setChoiceHandler(nullptr);
    QCoreApplication::processEvents();

    QCOMPARE(!FrmPrincipal->isVisible(), ends);
    if (!typedInto) {
        QVERIFY(questions.isEmpty());
        return;
    }
    QCOMPARE(questions.size(), 1);
    QVERIFY2(questions.first().contains(typedInto->windowTitle()), qPrintable(questions.first()));
    QCOMPARE(choices, QStringList({"Gravar", "Descartar", "Cancelar"}));
    if (window == "FrmBanco") {
        const bool written =
            TableContents::stored("TblBanco.DB", "Nome").split(',').contains(typed);
        QCOMPARE(written, answer == "Gravar");
        QCOMPARE(typedInto->Table1->state(),
                 answer == "Cancelar" ? TableCursor::Insert : TableCursor::Browse);
        // Cancelar keeps the typed text where it was typed.
        if (answer == "Cancelar")
            QCOMPARE(typedInto->findChild<DataEdit *>("DBEdit2")->text(), typed);
    } else {
        // The refusal was said, and the record stays as typed.
        QTRY_COMPARE(m_boxes->errors.size(), 1);
        m_boxes->errors.clear();
        QCOMPARE(typedInto->Table1->state(), TableCursor::Insert);
    }
}

QTEST_MAIN(TestProgramEnding)
#include "tst_programending.moc"
