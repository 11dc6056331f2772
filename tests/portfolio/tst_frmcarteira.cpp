/*
 * Drives the received checks of the portfolio window by clicks and typing, then compares the
 * model, the collected messages, the stored data and the listings with what is expected. A test
 * usually writes its records, opens the window, selects rows and presses a button; Ok in the
 * dialog stores the result and the model shows it. A second CheckPortfolio on the same directory
 * plays another running copy of the program. Messages gather in m_boxes. Row numbers and counts
 * rely on the directory holding no checks when a test begins.
 */
#include "DataFixture.h"
#include "PdfWords.h"
#include "format/FieldFormat.h"
#include "portfolio/CheckDataDialog.h"
#include "portfolio/Cmc7Dialog.h"
#include "portfolio/EventDialog.h"
#include "portfolio/HistoryDialog.h"
#include "portfolio/PortfolioListing.h"
#include "portfolio/PortfolioModel.h"
#include "portfolio/UnitCarteira.h"
#include "reportengine/ReportPreview.h"
#include "storage/CheckPortfolio.h"
#include "storage/TableCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

using Kind = CheckEvent::Kind;

namespace {

// Window, events and listings share this day, so the expected text can name 10/04/2024 whenever
// the tests run.
const QDate Today(2024, 4, 10);

void addBank(const QString &dir, int codigo, const QString &nome)
{
    // A failed QVERIFY returns from this helper alone: the failure is recorded, but the calling
    // test goes on.
    TableCursor cursor("TblBanco.DB");
    cursor.setDatabaseName(dir);
    QVERIFY(cursor.open());
    QVERIFY(cursor.append());
    QVERIFY(cursor.setValue("Codigo", codigo));
    QVERIFY(cursor.setValue("Nome", nome));
    QVERIFY(cursor.post());
}

void addReceived(const QString &dir, const QString &numero, const QString &emitente, double valor,
                 const QDate &bomPara)
{
    CheckPortfolio portfolio(CheckEvent::Side::Recebido);
    QString error;
    QVERIFY2(portfolio.open(dir, &error), qPrintable(error));
    PortfolioCheck check;
    // "000101" becomes 101 here, while data.numero keeps the zeros that the messages and listings
    // show.
    check.codigo = numero.toInt();
    check.banco = "Itaú";
    check.agencia = "0910";
    check.conta = "123456";
    check.emissao = QDate(2024, 3, 1);
    check.bomPara = bomPara;
    check.valor = valor;
    // Filled by position, so the order must match the fields of the data. The last one leaves the
    // check without a CMC-7 line, which dataOfACheckKeptInItsWindow() relies on.
    check.data = {emitente, "", "(11) 9999-0000", numero, "341", ""};
    qint64 id = 0;
    QVERIFY2(portfolio.addReceived(check, &id, &error), qPrintable(error));
}

} // namespace

// Qt Test runs the private slots as tests in the order declared; the helpers stand under plain
// private so that they are not taken for tests.
class TestFrmCarteira : public DataFixture
{
    Q_OBJECT

private slots:
    void filters();
    void depositShowsTheListAndClears();
    void refusalsAreSaid();
    void otherCopyDepositedFirst();
    void historyUndoesTheLast();
    void newFromCmc7();
    void dataOfACheckKeptInItsWindow();
    void returnedListing();

private:
    std::unique_ptr<TFrmCarteira> shown()
    {
        auto window = std::make_unique<TFrmCarteira>();
        // The day must be in place before anything is dated: historyUndoesTheLast() enters no date
        // and still expects 10/04/2024.
        window->setToday(Today);
        window->show();
        return window;
    }
    // The checks differ so that the filters can part them: two issuers are called Maria, and one
    // of these checks is due in April. The first two amounts add up to the 250.00 of the deposit
    // slip.
    void fill()
    {
        addBank(m_dir->path(), 1, "Banco do Brasil");
        addBank(m_dir->path(), 341, "Itaú");
        addReceived(m_dir->path(), "000101", "Maria da Conceição", 150.25, QDate(2024, 4, 5));
        addReceived(m_dir->path(), "000102", "José Pereira", 99.75, QDate(2024, 4, 20));
        addReceived(m_dir->path(), "000103", "Maria Souza", 1000, QDate(2024, 6, 1));
    }
    void select(QTableView *grid, const QList<int> &rows)
    {
        // Without this, rows of an earlier selection would take part in the next action.
        grid->clearSelection();
        for (int row : rows)
            grid->selectionModel()->select(grid->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Clicks the action and the dialog's Gravar, and returns the preview's caption if one came.
    QString actAndKeep(TFrmCarteira *window, QPushButton *action)
    {
        QString caption;
        QTimer closer;
        closer.setInterval(10);
        // The preview is modal and holds up the click on Ok until it closes. The timer still fires
        // in the preview's event loop, tries again every 10 ms until isCounted() is true, then
        // notes the caption and rejects the preview so that the click can return.
        connect(&closer, &QTimer::timeout, this, [&] {
            auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
            if (preview && preview->isCounted()) {
                caption = preview->windowTitle();
                preview->reject();
            }
        });
        QTest::mouseClick(action, Qt::LeftButton);
        // An action refused at once, such as clearing a check still "Em carteira", opens no
        // dialog; there is no Ok to press and the caption stays empty.
        if (!window->FrmEvento->isVisible())
            return caption;
        closer.start();
        QTest::mouseClick(window->FrmEvento->Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        closer.stop();
        return caption;
    }
};

void TestFrmCarteira::filters()
{
    fill();
    const auto window = shown();
    const PortfolioModel *model = window->receivedModel();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(0, PortfolioModel::Situacao).data().toString(), QString("Em carteira"));
    QCOMPARE(model->index(0, PortfolioModel::Vencimento).data().toString(), QString("05/04/2024"));
    // Typed in small letters, "maria" still finds Maria da Conceição and Maria Souza; José Pereira
    // drops out.
    QTest::keyClicks(window->EmitenteFilter, "maria");
    QCOMPARE(model->rowCount(), 2);
    // The period narrows what the name left: of the two checks, the one due 05/04 lies within
    // April and the one due 01/06 does not.
    QTest::mouseClick(window->PeriodFilter, Qt::LeftButton);
    window->DateFrom->setDate(QDate(2024, 4, 1));
    window->DateTo->setDate(QDate(2024, 4, 30));
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, PortfolioModel::Emitente).data().toString(),
             QString("Maria da Conceição"));
    window->SituacaoFilter->setCurrentText("Depositado");
    QCOMPARE(model->rowCount(), 0);
}

void TestFrmCarteira::depositShowsTheListAndClears()
{
    fill();
    const auto window = shown();
    select(window->ReceivedGrid, {0, 1});
    QTest::mouseClick(window->DepositarButton, Qt::LeftButton);
    QVERIFY(window->FrmEvento->isVisible());
    // The second entry is 341 Itaú, the second bank written by fill(); lastDepositAccount() and
    // the slip must both name it.
    window->FrmEvento->AccountBox->setCurrentIndex(1);
    QString caption;
    QTimer closer;
    closer.setInterval(10);
    // The account is chosen between opening the dialog and pressing Ok, a gap that actAndKeep()
    // does not offer, so the timer is set up here.
    connect(&closer, &QTimer::timeout, this, [&] {
        auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
        if (preview && preview->isCounted()) {
            caption = preview->windowTitle();
            preview->reject();
        }
    });
    closer.start();
    QTest::mouseClick(window->FrmEvento->Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    closer.stop();
    QCOMPARE(caption, QString("Talvix Corvala 1.0"));
    const PortfolioModel *model = window->receivedModel();
    QCOMPARE(model->index(0, PortfolioModel::Situacao).data().toString(), QString("Depositado"));
    QCOMPARE(model->index(1, PortfolioModel::Situacao).data().toString(), QString("Depositado"));
    QCOMPARE(model->index(2, PortfolioModel::Situacao).data().toString(), QString("Em carteira"));
    QCOMPARE(window->lastDepositAccount().nome, QString("Itaú"));

    // QSKIP leaves the test, so the slip and the clearing below are tested where pdftotext is
    // installed.
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    // Built from what the window remembers of the deposit, so lastDeposit() is tested along with
    // the listing: 150.25 and 99.75 make two checks and 250.00.
    const QString words = PdfWords::joined(PdfWords::of(PortfolioListing::deposit(
        window->lastDepositAccount(), Today, window->lastDeposit(), Today)));
    for (const char *expected : {"Borderô de Depósito", "Conta: 341 Itaú - Data: 10/04/2024",
                                 "000101", "000102", "Maria da Conceição", "José Pereira",
                                 "R$ 150,25", "R$ 99,75", "Cheques: 2 Total:", "R$ 250,00"})
        QVERIFY2(words.contains(QString::fromUtf8(expected)), expected);

    select(window->ReceivedGrid, {0});
    // The check is now "Depositado", which may be cleared; refusalsAreSaid() presses the same
    // button on a check not yet deposited.
    actAndKeep(window.get(), window->CompensadoButton);
    QCOMPARE(model->index(0, PortfolioModel::Situacao).data().toString(), QString("Compensado"));
    QVERIFY(m_boxes->messages.isEmpty());
}

void TestFrmCarteira::refusalsAreSaid()
{
    fill();
    const auto window = shown();
    select(window->ReceivedGrid, {0});
    actAndKeep(window.get(), window->CompensadoButton);
    QCOMPARE(m_boxes->messages.size(), 1);
    // The amount comes from 15025 cents through the program's own formatter, so the test follows
    // its currency format instead of spelling it out.
    QCOMPARE(m_boxes->messages.last(),
             QString("Cheque 000101 de %1: Um cheque \"Em carteira\" não pode ser compensado.")
                 .arg(FieldFormat::currencyText(Money::fromCents(15025))));
    QVERIFY(!window->FrmEvento->isVisible());
    window->ReceivedGrid->clearSelection();
    QTest::mouseClick(window->DepositarButton, Qt::LeftButton);
    QCOMPARE(m_boxes->messages.last(), QString("Selecione um ou mais cheques."));
}

void TestFrmCarteira::otherCopyDepositedFirst()
{
    fill();
    const auto window = shown();
    select(window->ReceivedGrid, {1});
    // The dialog stays open while the other copy writes, so the Ok further down acts on a check
    // that has changed since it was selected.
    QTest::mouseClick(window->DepositarButton, Qt::LeftButton);
    // Meanwhile another copy of the program deposits the same check.
    CheckPortfolio other(CheckEvent::Side::Recebido);
    QString error;
    QVERIFY(other.open(m_dir->path(), &error));
    CheckEventRecord deposit;
    deposit.kind = Kind::Depositado;
    deposit.data = Today;
    QVERIFY(other.record({window->receivedModel()->check(1).id}, deposit, &error));
    QTest::mouseClick(window->FrmEvento->Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(m_boxes->messages.size(), 1);
    QVERIFY2(m_boxes->messages.last().contains("outra cópia"), qPrintable(m_boxes->messages[0]));
    // Nothing of the refused deposit may remain: the window remembers no deposit, and the history
    // holds the other copy's event alone.
    QVERIFY(window->lastDeposit().isEmpty());
    QList<CheckEventRecord> events;
    QVERIFY(other.history(window->receivedModel()->check(1).id, &events, &error));
    QCOMPARE(events.size(), 1);
    QCOMPARE(window->receivedModel()->index(1, PortfolioModel::Situacao).data().toString(),
             QString("Depositado"));
}

void TestFrmCarteira::historyUndoesTheLast()
{
    fill();
    const auto window = shown();
    select(window->ReceivedGrid, {2});
    QTest::mouseClick(window->RepassarButton, Qt::LeftButton);
    QTest::keyClicks(window->FrmEvento->DestinoEdit, "Distribuidora Alfa");
    QTest::mouseClick(window->FrmEvento->Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(window->receivedModel()->index(2, PortfolioModel::Situacao).data().toString(),
             QString("Repassado"));
    select(window->ReceivedGrid, {2});
    QTest::mouseClick(window->HistoricoButton, Qt::LeftButton);
    QVERIFY(window->FrmHistorico->isVisible());
    // One event was recorded, yet the list has two lines, so a line stands ahead of the events.
    // Index 1 is the passing on, the event that Undo takes back.
    QCOMPARE(window->FrmHistorico->HistoryList->count(), 2);
    QCOMPARE(window->FrmHistorico->HistoryList->item(1)->text(),
             QString("10/04/2024  Repassado  Distribuidora Alfa"));
    QTest::mouseClick(window->FrmHistorico->UndoButton, Qt::LeftButton);
    QCOMPARE(window->receivedModel()->index(2, PortfolioModel::Situacao).data().toString(),
             QString("Em carteira"));
}

void TestFrmCarteira::newFromCmc7()
{
    // fill() is left out, so the grid starts empty and the row counted at the end can be no other
    // than the new check.
    addBank(m_dir->path(), 1, "Banco do Brasil");
    const auto window = shown();
    QTest::mouseClick(window->NovoCmc7Button, Qt::LeftButton);
    Cmc7Dialog *form = window->FrmCmc7;
    QVERIFY(form->isVisible());
    const auto keep = [&] {
        QTest::mouseClick(form->Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    };
    // This line differs from the good one below in its last digit alone, 3 instead of 2, and the
    // message has to name the group that digit belongs to.
    QTest::keyClicks(form->Cmc7Edit, "<00123599<0188520465>600003041663:");
    keep();
    QVERIFY2(m_boxes->messages.last().contains("3º grupo do CMC-7 (conta)"),
             qPrintable(m_boxes->messages.last()));
    form->Cmc7Edit->clear();
    QTest::keyClicks(form->Cmc7Edit, "<00123599<0188520465>600003041662:");
    // keyClicks() neither presses Enter nor leaves the field, so the signal is raised by hand to
    // have the line read.
    form->Cmc7Edit->editingFinished();
    // The parts are cut by position. In 00123599 the bank is 001 and the branch 2359; in
    // 0188520465 the number is 852046; in 600003041662 the account is the ten digits between the
    // first and the last.
    QCOMPARE(form->LineLabel->text(),
             QString("Banco 001 Banco do Brasil  Agência 2359  Conta 0000304166  Número 852046"));
    QTest::keyClicks(form->ValorEdit, "320,5");
    QTest::keyClicks(form->EmitenteEdit, "Ana Lima");
    QTest::keyClicks(form->CpfCnpjEdit, "52998224725");
    keep();
    QVERIFY(!form->isVisible());
    const PortfolioModel *model = window->receivedModel();
    QCOMPARE(model->rowCount(), 1);
    const PortfolioCheck &check = model->check(0);
    QCOMPARE(check.banco, QString("Banco do Brasil"));
    QCOMPARE(check.agencia, QString("2359"));
    // The account loses its leading zeros when stored, 0000304166 becoming 304166, while the bank
    // of the check stays 001.
    QCOMPARE(check.conta, QString("304166"));
    QCOMPARE(check.data.numero, QString("852046"));
    QCOMPARE(check.data.bancoCheque, QString("001"));
    QCOMPARE(check.data.cpfCnpj, QString("529.982.247-25"));
    QCOMPARE(check.valor, 320.5);
    // The same line again is refused.
    const int messages = m_boxes->messages.size();
    QTest::mouseClick(window->NovoCmc7Button, Qt::LeftButton);
    // The same thirty digits with spaces in place of the symbols: the way a line is typed must not
    // hide a duplicate.
    QTest::keyClicks(form->Cmc7Edit, "00123599 0188520465 600003041662");
    QTest::keyClicks(form->ValorEdit, "10");
    keep();
    QCOMPARE(m_boxes->messages.size(), messages + 1);
    QVERIFY2(m_boxes->messages.last().contains("já está cadastrado"),
             qPrintable(m_boxes->messages.last()));
    QVERIFY(form->isVisible());
    form->reject();
    QCOMPARE(model->rowCount(), 1);
}

void TestFrmCarteira::dataOfACheckKeptInItsWindow()
{
    fill();
    // A check kept through the received-check table alone, without emitente or line.
    TableCursor cursor("TblChRecebido.DB");
    cursor.setDatabaseName(m_dir->path());
    QVERIFY(cursor.open());
    QVERIFY(cursor.append());
    QVERIFY(cursor.setValue("Codigo", 7));
    QVERIFY(cursor.setValue("Valor", 75.0));
    QVERIFY(cursor.post());
    // Opened after the record was written, so the window loads four checks, the extra one in row
    // 3.
    const auto window = shown();
    const PortfolioModel *model = window->receivedModel();
    QCOMPARE(model->rowCount(), 4);
    CheckDataDialog *form = window->FrmDados;
    const auto keep = [&] {
        QTest::mouseClick(form->Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    };
    select(window->ReceivedGrid, {0, 3});
    QTest::mouseClick(window->DadosButton, Qt::LeftButton);
    QCOMPARE(m_boxes->messages.last(), QString("Selecione um cheque."));
    QVERIFY(!form->isVisible());

    select(window->ReceivedGrid, {3});
    QTest::mouseClick(window->DadosButton, Qt::LeftButton);
    QVERIFY(form->isVisible());
    QVERIFY(form->EmitenteEdit->text().isEmpty());
    QTest::keyClicks(form->EmitenteEdit, "Ana Lima");
    QTest::keyClick(form->EmitenteEdit, Qt::Key_Tab);
    // The first nine digits of this CPF call for the check digits 25, so 24 makes it invalid.
    QTest::keyClicks(form->CpfCnpjEdit, "529.982.247-24");
    QTest::keyClicks(form->TelefoneEdit, "(21) 2222-3333");
    keep();
    QVERIFY2(m_boxes->messages.last().contains("não é válido"),
             qPrintable(m_boxes->messages.last()));
    QVERIFY(form->isVisible());
    // A refused Ok stores none of the fields, not even the good name. What was typed stays in the
    // dialog: the telephone is stored later without being typed again.
    QVERIFY(model->check(3).data.emitente.isEmpty());
    form->CpfCnpjEdit->clear();
    QTest::keyClicks(form->CpfCnpjEdit, "52998224725");
    // A line whose account digit is wrong is told at once and refused.
    QTest::keyClicks(form->Cmc7Edit, "<00123599<0188520465>600003041663:");
    form->Cmc7Edit->editingFinished();
    QVERIFY2(form->LineLabel->text().contains("3º grupo do CMC-7 (conta)"),
             qPrintable(form->LineLabel->text()));
    keep();
    QVERIFY2(m_boxes->messages.last().contains("3º grupo do CMC-7 (conta)"),
             qPrintable(m_boxes->messages.last()));
    QVERIFY(form->isVisible());
    // A good line fills the number and the drawn-on bank.
    form->Cmc7Edit->clear();
    QTest::keyClicks(form->Cmc7Edit, "<00123599<0188520465>600003041662:");
    form->Cmc7Edit->editingFinished();
    QVERIFY(form->LineLabel->text().isEmpty());
    QCOMPARE(form->NumeroEdit->text(), QString("852046"));
    QCOMPARE(form->BancoEdit->text(), QString("001"));
    keep();
    QVERIFY(!form->isVisible());
    QCOMPARE(model->index(3, PortfolioModel::Emitente).data().toString(), QString("Ana Lima"));
    QCOMPARE(model->index(3, PortfolioModel::Numero).data().toString(), QString("852046"));
    const PortfolioCheck &kept = model->check(3);
    QCOMPARE(kept.data.cpfCnpj, QString("529.982.247-25"));
    QCOMPARE(kept.data.telefone, QString("(21) 2222-3333"));
    // The symbols are dropped and the groups of 8, 10 and 12 digits joined, which gives one form
    // to compare lines by.
    QCOMPARE(kept.data.cmc7, QString("001235990188520465600003041662"));
    QCOMPARE(kept.valor, 75.0);

    // Opened again it shows what was kept; a change replaces it.
    select(window->ReceivedGrid, {3});
    QTest::mouseClick(window->DadosButton, Qt::LeftButton);
    QCOMPARE(form->CpfCnpjEdit->text(), QString("529.982.247-25"));
    form->TelefoneEdit->clear();
    QTest::keyClicks(form->TelefoneEdit, "(21) 98888-7777");
    keep();
    QVERIFY(!form->isVisible());
    QCOMPARE(model->check(3).data.telefone, QString("(21) 98888-7777"));

    // Another copy changes the data while the dialog shows it: nothing is written over it.
    select(window->ReceivedGrid, {3});
    QTest::mouseClick(window->DadosButton, Qt::LeftButton);
    {
        CheckPortfolio other(CheckEvent::Side::Recebido);
        QString error;
        QVERIFY(other.open(m_dir->path(), &error));
        ReceivedCheckData changed = model->check(3).data;
        changed.emitente = "Ana Lima Souza";
        // setData() takes the data as last read along with the new data. The open dialog still
        // holds what it read before this change, so its own Ok comes too late.
        QVERIFY2(other.setData(model->check(3).id, model->check(3).data, changed, &error),
                 qPrintable(error));
    }
    // Gives the dialog a change to save; the telephone compared below must come out without this
    // digit.
    QTest::keyClicks(form->TelefoneEdit, "0");
    keep();
    QVERIFY2(m_boxes->messages.last().contains("outra cópia"),
             qPrintable(m_boxes->messages.last()));
    form->reject();
    window->reload();
    QCOMPARE(model->check(3).data.emitente, QString("Ana Lima Souza"));
    QCOMPARE(model->check(3).data.telefone, QString("(21) 98888-7777"));

    // Another check given the same line is refused as the same check entered twice.
    const int messages = m_boxes->messages.size();
    select(window->ReceivedGrid, {0});
    QTest::mouseClick(window->DadosButton, Qt::LeftButton);
    QCOMPARE(form->EmitenteEdit->text(), QString("Maria da Conceição"));
    QTest::keyClicks(form->Cmc7Edit, "00123599 0188520465 600003041662");
    keep();
    QCOMPARE(m_boxes->messages.size(), messages + 1);
    QVERIFY2(m_boxes->messages.last().contains("já está cadastrado"),
             qPrintable(m_boxes->messages.last()));
    form->reject();
    QVERIFY(model->check(0).data.cmc7.isEmpty());
}

void TestFrmCarteira::returnedListing()
{
    fill();
    // No window is needed: the events go through the portfolio, and the listing is given the
    // checks directly.
    CheckPortfolio portfolio(CheckEvent::Side::Recebido);
    QString error;
    QVERIFY(portfolio.open(m_dir->path(), &error));
    QList<PortfolioCheck> checks;
    QVERIFY(portfolio.checks(&checks, &error));
    CheckEventRecord event;
    event.kind = Kind::Depositado;
    event.data = Today;
    // Both checks are deposited and then one is returned. The second record() uses the same event
    // with another kind and a reason, so the date stays 10/04/2024.
    QVERIFY(portfolio.record({checks.at(0).id, checks.at(1).id}, event, &error));
    event.kind = Kind::Devolvido;
    event.motivo = 11;
    QVERIFY(portfolio.record({checks.at(1).id}, event, &error));
    QVERIFY(portfolio.checks(&checks, &error));
    QList<PortfolioCheck> returned = {checks.at(1)};
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    const QString words =
        PdfWords::joined(PdfWords::of(PortfolioListing::returned(returned, Today)));
    // Reason 11 has to appear with its text, and the count covers the returned check but not the
    // one still deposited.
    for (const char *expected :
         {"Relação de Cheques Devolvidos", "José Pereira", "(11) 9999-0000", "11 Cheque sem fundos",
          "10/04/2024", "R$ 99,75", "Cheques: 1 Total:"})
        QVERIFY2(words.contains(QString::fromUtf8(expected)), expected);
}

// Supplies main(). The .moc is included below because the class with Q_OBJECT is defined in a
// source file, not in a header.
QTEST_MAIN(TestFrmCarteira)
#include "tst_frmcarteira.moc"
