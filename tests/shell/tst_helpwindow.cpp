// The help window: the page of the window in front or of its box, the index, the search and the
// links.
#include "ShellDialogFixture.h"
#include "maintenance/UnitBanco.h"
#include "maintenance/UnitChRecebido.h"
#include "maintenance/UnitCheque.h"
#include "shell/UnitAjuda.h"
#include "shell/UnitCopiaSeguranca.h"
#include "shell/UnitEmpresa.h"
#include "shell/UnitExporta.h"
#include "shell/UnitRestauraCopia.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextBrowser>

#include <functional>

using namespace ShellDialogs;
using namespace WindowTest;

class TestHelpWindow : public ShellDialogFixture
{
    Q_OBJECT

private slots:
    void helpMadeOnFirstF1();
    void helpForWindowInFront_data();
    void helpForWindowInFront();
    void helpForBoxOfWindow();
    void helpIndexAndSearch();
    void helpLinksLeadToPages();
};

// The start-up does not make the help window; the first F1 makes it, on the page of the window.
void TestHelpWindow::helpMadeOnFirstF1()
{
    QVERIFY(!FrmPrincipal->findChild<TFrmAjuda *>());
    QVERIFY(showActive(FrmPrincipal));
    QTest::keyClick(FrmPrincipal, Qt::Key_F1);
    auto *help = FrmPrincipal->findChild<TFrmAjuda *>();
    QVERIFY(help);
    QTRY_VERIFY(help->isVisible());
    QCOMPARE(help->currentPage(), QString("principal.html"));
    QCOMPARE(FrmPrincipal->help(), help);
    help->close();
}

void TestHelpWindow::helpForWindowInFront_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("page");

    QTest::newRow("main window") << "TFrmPrincipal"
                                 << "principal.html";
    QTest::newRow("banks") << "TFrmBanco"
                           << "bancos.html";
    QTest::newRow("issued checks") << "TFrmChEmitido"
                                   << "cheques-emitidos.html";
    QTest::newRow("received checks") << "TFrmChRecebido"
                                     << "cheques-recebidos.html";
    QTest::newRow("company") << "TFrmEmpresa"
                             << "empresa.html";
    QTest::newRow("backup") << "TFrmCopiaSeguranca"
                            << "copias.html";
    QTest::newRow("restore") << "TFrmRestauraCopia"
                             << "copias.html";
    QTest::newRow("export") << "TFrmExporta"
                            << "exportar.html";
    QTest::newRow("help itself") << "TFrmAjuda"
                                 << "indice.html";
}

void TestHelpWindow::helpForWindowInFront()
{
    QFETCH(QString, window);
    QFETCH(QString, page);
    const QHash<QString, std::function<QWidget *()>> windows = {
        {"TFrmPrincipal", [] { return FrmPrincipal; }},
        {"TFrmBanco", [] { return FrmBanco; }},
        {"TFrmChEmitido", [] { return FrmChEmitido; }},
        {"TFrmChRecebido", [] { return FrmChRecebido; }},
        {"TFrmEmpresa", [] { return dialog<TFrmEmpresa>(); }},
        {"TFrmCopiaSeguranca", [] { return dialog<TFrmCopiaSeguranca>(); }},
        {"TFrmRestauraCopia", [] { return dialog<TFrmRestauraCopia>(); }},
        {"TFrmExporta", [] { return dialog<TFrmExporta>(); }},
        {"TFrmAjuda", [] { return FrmPrincipal->help(); }},
    };
    QWidget *front = windows.value(window)();
    TFrmAjuda *help = FrmPrincipal->help();
    help->showPage("dados.html");
    if (front != help) {
        help->close();
        QVERIFY(showActive(front));
    }
    QWidget *target = front->focusWidget() ? front->focusWidget() : front;
    QCOMPARE(target->window(), front);
    QTest::keyClick(target, Qt::Key_F1);
    QTRY_VERIFY(help->isVisible());
    QCOMPARE(help->currentPage(), page);
    // The help window shows it, marked in the index, in front of the window it was asked from.
    QCOMPARE(help->ListBox1->currentItem()->data(Qt::UserRole).toString(), page);
    QVERIFY(help->Browser1->toPlainText().size() > 100);
    QCOMPARE(QApplication::activeModalWidget(), help);
    help->close();
    if (front != FrmPrincipal)
        front->close();
}

// A message box shown over a window, titled with the program's name, leads to that window's page.
void TestHelpWindow::helpForBoxOfWindow()
{
    QVERIFY(showActive(FrmBanco));
    QMessageBox box(QMessageBox::Critical, Application::instance()->title(), "Erro",
                    QMessageBox::Ok, FrmBanco);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    TFrmAjuda *help = FrmPrincipal->help();
    QTest::keyClick(&box, Qt::Key_F1);
    QTRY_VERIFY(help->isVisible());
    QCOMPARE(help->currentPage(), QString("bancos.html"));
    help->close();
    box.close();
    FrmBanco->close();
}

void TestHelpWindow::helpIndexAndSearch()
{
    TFrmAjuda *help = FrmPrincipal->help();
    help->showPage(TFrmAjuda::pages().first());
    QVERIFY(QTest::qWaitForWindowActive(help));
    // Every page is in the index under its own title.
    QCOMPARE(help->ListBox1->count(), TFrmAjuda::pages().size());
    QCOMPARE(help->ListBox1->item(0)->text(), QString("Manual do Talvix"));
    QCOMPARE(help->ListBox1->item(2)->text(), QString("Cadastro de bancos"));
    QTest::mouseClick(help->ListBox1->viewport(), Qt::LeftButton, {},
                      help->ListBox1->visualItemRect(help->ListBox1->item(2)).center());
    QCOMPARE(help->currentPage(), QString("bancos.html"));

    // Ctrl+F goes to the search box; Enter finds the word on the next page that has it.
    QTest::keySequence(help->Browser1, QKeySequence::Find);
    QCOMPARE(QApplication::focusWidget(), help->Edit1);
    type("cerquilhas");
    QTest::keyClick(help->Edit1, Qt::Key_Return);
    QCOMPARE(help->currentPage(), QString("impressao-cheque.html"));
    QCOMPARE(help->Browser1->textCursor().selectedText(), QString("cerquilhas"));
    QCOMPARE(help->ListBox1->currentRow(), TFrmAjuda::pages().indexOf("impressao-cheque.html"));
    // Found again from the start of the same page when no other page has it.
    QTest::keyClick(help->Edit1, Qt::Key_Return);
    QCOMPARE(help->currentPage(), QString("impressao-cheque.html"));
    QCOMPARE(help->Browser1->textCursor().selectedText(), QString("cerquilhas"));
    QVERIFY(help->Label1->text().isEmpty());

    help->Edit1->clear();
    type("palavra que não existe");
    QTest::keyClick(help->Edit1, Qt::Key_Return);
    QCOMPARE(help->Label1->text(), QString("não encontrado"));
    QCOMPARE(help->currentPage(), QString("impressao-cheque.html"));
    help->close();
}

void TestHelpWindow::helpLinksLeadToPages()
{
    // Every link of every page names a page of the manual; every page has a title.
    static const QRegularExpression link("href=\"([^\"]+)\"");
    for (const QString &page : TFrmAjuda::pages()) {
        QFile file(":/help/" + page);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY2(QRegularExpression("<title>[^<]+</title>").match(html).hasMatch(),
                 qPrintable(page));
        for (const QRegularExpressionMatch &m : link.globalMatch(html))
            QVERIFY2(TFrmAjuda::pages().contains(m.captured(1)),
                     qPrintable(page + " -> " + m.captured(1)));
    }
    QCOMPARE(QDir(":/help").entryList().size(), TFrmAjuda::pages().size());
}

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
