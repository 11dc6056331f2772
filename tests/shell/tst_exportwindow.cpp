// The export to a spreadsheet: the window, and the agenda and the portfolio written as CSV.
#include "ShellDialogFixture.h"
#include "agenda/UnitAgenda.h"
#include "shell/FileField.h"
#include "shell/UnitExporta.h"
#include "storage/CheckPortfolio.h"

#include <QComboBox>
#include <QProgressBar>

using namespace ShellDialogs;
using namespace WindowTest;

// Fills tables, runs the export window on a chosen content and compares the CSV file it writes
// with the expected text. The tests cover the default file name and the quoting rules, then the
// period and filters of the agenda, then checks with recorded events and the history of those
// events. The data is stored before the export button is pressed, and the file goes to the test's
// own home folder.
class TestExportWindow : public ShellDialogFixture
{
    Q_OBJECT

private slots:
    void exportWindow();
    void exportAgenda();
    void exportPortfolio();
};

void TestExportWindow::exportWindow()
{
    // The first row has a separator inside a text and a null field, the second a line break inside
    // a text, and the third nothing but its code.
    TableContents::fill(
        "TblChRecebido.DB",
        {{{"Codigo", 1}, {"Banco", "Itaú; Centro"}, {"Valor", 10.5}, {"ValorExtenso", QVariant()}},
         {{"Codigo", 2}, {"Nominal", "linha 1\nlinha 2"}},
         {{"Codigo", 3}}});
    TFrmExporta *window = dialog<TFrmExporta>();
    QVERIFY(showActive(window));
    QCOMPARE(window->ComboBox1->count(), 5);
    window->ComboBox1->setCurrentIndex(2);
    // In a folder that exists, named after what it holds and the day.
    QCOMPARE(QFileInfo(window->FileField1->fileName()).fileName(),
             "Cheques Recebidos " + QDate::currentDate().toString(Qt::ISODate) + ".csv");
    QVERIFY(QFileInfo(window->FileField1->fileName()).absoluteDir().exists());
    const QString file = m_dir->home() + "/recebidos.csv";
    window->FileField1->setFileName(file);
    QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
    QCOMPARE(m_boxes->messages.size(), 1);
    QVERIFY2(m_boxes->messages.first().contains("3 registros"),
             qPrintable(m_boxes->messages.first()));
    // The bar must end full, whatever number of records was written.
    QCOMPARE(window->ProgressBar1->value(), window->ProgressBar1->maximum());
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(in.readAll());
    // The file starts with a byte order mark and ends its lines with CRLF. A text with a semicolon
    // is quoted, 10.5 becomes 10,50 and missing values stay empty. The line break turns into the
    // formula ="linha 1"&CHAR(10)&"linha 2", whose own quotes are doubled because the field is
    // quoted, so a record still takes one line of the file.
    QCOMPARE(text,
             QString("\uFEFFCodigo;Banco;Agencia;Conta;Emissao;Valor;ValorExtenso;Nominal;BomPara;"
                     "Emitente;CpfCnpj;Telefone;NumeroCheque;BancoCheque;Cmc7;Situacao\r\n"
                     "1;\"Itaú; Centro\";;;;10,50;;;;;;;;;;Em carteira\r\n"
                     "2;;;;;;;\"=\"\"linha 1\"\"&CHAR(10)&\"\"linha 2\"\"\";;;;;;;;Em carteira\r\n"
                     "3;;;;;;;;;;;;;;;Em carteira\r\n"));
}

void TestExportWindow::exportAgenda()
{
    const QDate today = QDate::currentDate();
    // Check 7 falls two days ahead and check 8 a year ahead, one inside and one outside the
    // default period. The issued check below has no BomPara and is listed by its Emissao.
    TableContents::fill("TblChRecebido.DB", {{{"Codigo", 7},
                                              {"Banco", "Banco Um"},
                                              {"Nominal", "Ana; Bia"},
                                              {"BomPara", today.addDays(2)},
                                              {"Valor", 100.0}},
                                             {{"Codigo", 8}, {"BomPara", today.addYears(1)}}});
    TableContents::fill("TblChEmitido.DB", {{{"Codigo", 9}, {"Emissao", today}, {"Valor", 20.25}}});
    TFrmExporta *window = dialog<TFrmExporta>();
    QVERIFY(showActive(window));
    window->ComboBox1->setCurrentIndex(3);
    QCOMPARE(window->ComboBox1->currentText(), QString("Agenda de Cheques"));
    // Exports to the named file and returns its text. When the message lacks the expected count,
    // the message itself is returned, so the failed comparison shows what the window said.
    const auto exported = [&](const QString &name, const QString &rows) {
        const QString file = m_dir->home() + "/" + name;
        window->FileField1->setFileName(file);
        // The list keeps growing between exports; clearing it makes value(0) the message of this
        // one, or an empty string when none came.
        m_boxes->messages.clear();
        QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
        if (!m_boxes->messages.value(0).contains(rows))
            return "message: " + m_boxes->messages.join('\n');
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
    };
    const QString dd = "dd/MM/yyyy";
    const QString heading = "\uFEFFTipo;Data;Código;Banco;Nominal;Valor\r\n";
    const QString seven = QString("Recebido;%1;7;Banco Um;\"Ana; Bia\";100,00\r\n")
                              .arg(today.addDays(2).toString(dd));
    const QString nine = QString("Emitido;%1;9;;;20,25\r\n").arg(today.toString(dd));
    // In a run where the agenda window was never shown, the period it opens with (a week back to
    // a month ahead): the check due next year is left out.
    QVERIFY(!FrmAgenda->isVisible());
    // Received checks come before issued ones: number 7 is dated two days later than number 9 and
    // still stands first.
    QCOMPARE(exported("agenda.csv", "2 registros"), heading + seven + nine);
    QVERIFY(m_boxes->errors.isEmpty());

    // A period and filters given as a value are the ones exported.
    CheckAgenda::Filter filter{today, today.addYears(2)};
    // Two years ahead takes in check 8, which falls due in one.
    window->setAgendaFilter(filter);
    // Check 8 has no Valor and is written here as 0,00, while the export of received checks leaves
    // a missing value empty.
    QCOMPARE(exported("dois anos.csv", "3 registros"),
             heading + seven +
                 QString("Recebido;%1;8;;;0,00\r\n").arg(today.addYears(1).toString(dd)) + nine);
    // The match ignores case: "ANA" finds "Ana; Bia". Checks 8 and 9 have no Nominal and drop out,
    // though the period still covers them.
    filter.payee = "ANA";
    window->setAgendaFilter(filter);
    QCOMPARE(exported("ana.csv", "1 registro"), heading + seven);
}

void TestExportWindow::exportPortfolio()
{
    // The deposit recorded further down needs an account, and this bank is the one that
    // CheckPortfolio::banks returns for it.
    TableContents::fill("TblBanco.DB", {{{"Codigo", 341}, {"Nome", "Itaú"}}});
    TableContents::fill("TblChEmitido.DB", {{{"Codigo", 9}, {"Nominal", "Luz"}, {"Valor", 20.25}}});
    QString error;
    CheckPortfolio received(CheckEvent::Side::Recebido);
    QVERIFY2(received.open(DatabaseDirectory::path(), &error), qPrintable(error));
    PortfolioCheck check;
    check.codigo = 852046;
    check.banco = "Banco do Brasil";
    check.emissao = QDate(2024, 3, 1);
    check.valor = 150.25;
    // An emitente a spreadsheet would run as a formula, a CPF and a CMC-7 line it would take for
    // numbers: each is shown as typed.
    check.data = {"=HYPERLINK(\"x\")",
                  "52998224725",
                  "011 5555-0000",
                  "852046",
                  "001",
                  "001235990188520465600003041662"};
    // Filled in by addReceived. The events refer to the check by this id, not by the codigo set
    // above.
    qint64 id = 0;
    QVERIFY2(received.addReceived(check, &id, &error), qPrintable(error));
    QList<BankAccount> banks;
    QVERIFY(CheckPortfolio::banks(DatabaseDirectory::path(), &banks, &error));
    CheckEventRecord event;
    event.kind = CheckEvent::Kind::Depositado;
    event.data = QDate(2024, 4, 10);
    event.conta = banks.first().id;
    QVERIFY(received.record({id}, event, &error));
    // Clears the account of the deposit, so that the return is recorded without one; the history
    // below expects its Conta empty.
    event = {};
    event.kind = CheckEvent::Kind::Devolvido;
    event.data = QDate(2024, 4, 12);
    // Only the number is given here; the export adds the description that goes with reason 11.
    event.motivo = 11;
    event.obs = "ligar; à tarde";
    QVERIFY(received.record({id}, event, &error));
    CheckPortfolio issued(CheckEvent::Side::Emitido);
    QVERIFY(issued.open(DatabaseDirectory::path(), &error));
    // The issued check was put straight into the table, so its id has to be read back before an
    // event can be recorded on it.
    QList<PortfolioCheck> issuedChecks;
    QVERIFY(issued.checks(&issuedChecks, &error));
    // Clears the reason and the note of the returned check before the record is used for another
    // one.
    event = {};
    event.kind = CheckEvent::Kind::Sustado;
    event.data = QDate(2024, 4, 11);
    QVERIFY(issued.record({issuedChecks.first().id}, event, &error));

    TFrmExporta *window = dialog<TFrmExporta>();
    QVERIFY(showActive(window));
    // Chooses the content by its text and returns the file written, or an empty string if it can't
    // be opened. Messages are left to pile up here, so the final check looks at the last one.
    const auto exported = [&](const QString &choice, const QString &name) {
        window->ComboBox1->setCurrentText(choice);
        const QString file = m_dir->home() + "/" + name;
        window->FileField1->setFileName(file);
        QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
    };
    const QStringList receivedLines = exported("Cheques Recebidos", "recebidos.csv").split("\r\n");
    // The heading, the single check and the empty piece that split leaves after the last CRLF.
    QCOMPARE(receivedLines.size(), 3);
    QVERIFY(receivedLines.at(0).endsWith(
        "BomPara;Emitente;CpfCnpj;Telefone;NumeroCheque;BancoCheque;Cmc7;Situacao"));
    QVERIFY2(receivedLines.at(1).startsWith("852046;Banco do Brasil;;;01/03/2024;150,25;"),
             qPrintable(receivedLines.at(1)));
    // A field written as "=""001""" reads back as the formula ="001", which yields the text with
    // its zeros. Quotes inside the value are doubled once for the formula and again for the CSV,
    // so each quote around x becomes four. The last column shows the latest event, Devolvido, not
    // the earlier deposit.
    QVERIFY2(receivedLines.at(1).endsWith(
                 ";;;\"=\"\"=HYPERLINK(\"\"\"\"x\"\"\"\")\"\"\";\"=\"\"529.982.247-25\"\"\";"
                 "\"=\"\"011 5555-0000\"\"\";\"=\"\"852046\"\"\";\"=\"\"001\"\"\";"
                 "\"=\"\"001235990188520465600003041662\"\"\";Devolvido"),
             qPrintable(receivedLines.at(1)));
    const QString issuedText = exported("Cheques Emitidos", "emitidos.csv");
    QVERIFY2(issuedText.contains(";Cidade;Situacao\r\n") &&
                 issuedText.contains(";Luz;;;;;;Sustado\r\n"),
             qPrintable(issuedText));

    const QString historyText = exported("Histórico dos Cheques", "historico.csv");
    // The history has a line per event, so the received check appears twice. Received checks come
    // first: the stop of 11/04 is listed after the return of 12/04.
    QCOMPARE(
        historyText,
        QString("\uFEFFTipo;Código;Número;Emitente ou nominal;Valor;Data;Evento;Conta;Motivo;"
                "Descrição do motivo;Destino;Observação\r\n"
                "Recebido;852046;\"=\"\"852046\"\"\";\"=\"\"=HYPERLINK(\"\"\"\"x\"\"\"\")\"\"\";"
                "150,25;10/04/2024;Depositado;Itaú;;;;\r\n"
                "Recebido;852046;\"=\"\"852046\"\"\";\"=\"\"=HYPERLINK(\"\"\"\"x\"\"\"\")\"\"\";"
                "150,25;12/04/2024;Devolvido;;11;\"=\"\"Cheque sem fundos – 1ª apresentação\"\"\";;"
                "\"ligar; à tarde\"\r\n"
                "Emitido;9;;Luz;20,25;11/04/2024;Sustado;;;;;\r\n"));
    // Three events, though only two checks are stored.
    QVERIFY2(m_boxes->messages.last().contains("3 registros"),
             qPrintable(m_boxes->messages.last()));
}

QTEST_MAIN(TestExportWindow)
#include "tst_exportwindow.moc"
