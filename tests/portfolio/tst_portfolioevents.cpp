// The received checks in the portfolio window: the filters, the events that move a check on
// (deposit, clearing, passing on) with their refusals and their listings, and undoing the last
// from the history.
#include "PdfWords.h"
#include "PortfolioWindowFixture.h"
#include "format/FieldFormat.h"
#include "portfolio/EventDialog.h"
#include "portfolio/HistoryDialog.h"
#include "portfolio/PortfolioListing.h"
#include "portfolio/PortfolioModel.h"
#include "reportengine/ReportPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using Kind = CheckEvent::Kind;

// Most tests here follow a check from "Em carteira" to another state and compare the text in the
// model's Situacao column. An action starts from the rows selected in the grid, and select() is
// called anew before the next one.
class TestPortfolioEvents : public PortfolioWindowFixture
{
    Q_OBJECT

private slots:
    void filters();
    void depositShowsTheListAndClears();
    void refusalsAreSaid();
    void otherCopyDepositedFirst();
    void historyUndoesTheLast();
    void returnedListing();

private:
    // Clicks the action and the dialog's Gravar, and returns the preview's caption if one came.
    QString actAndKeep(TFrmCarteira *window, QPushButton *action)
    {
        QString caption;
        QTimer closer;
        closer.setInterval(10);
        // Ok does not return while the modal preview is open, so the closing has to come from a
        // timer running in the preview's event loop. A preview not yet counted is left for a later
        // tick.
        connect(&closer, &QTimer::timeout, this, [&] {
            auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
            if (preview && preview->isCounted()) {
                caption = preview->windowTitle();
                preview->reject();
            }
        });
        QTest::mouseClick(action, Qt::LeftButton);
        // The action may have been refused with a message, and then the dialog never opened.
        if (!window->FrmEvento->isVisible())
            return caption;
        // Must come before the click, because no line after it runs until the preview is gone.
        closer.start();
        QTest::mouseClick(window->FrmEvento->Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        closer.stop();
        return caption;
    }
};

void TestPortfolioEvents::filters()
{
    fill();
    const auto window = shown();
    const PortfolioModel *model = window->receivedModel();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(0, PortfolioModel::Situacao).data().toString(), QString("Em carteira"));
    QCOMPARE(model->index(0, PortfolioModel::Vencimento).data().toString(), QString("05/04/2024"));
    QTest::keyClicks(window->EmitenteFilter, "maria");
    QCOMPARE(model->rowCount(), 2);
    // Switched on with a click before the dates are set; the filters add up, so April is applied
    // to the two Marias alone.
    QTest::mouseClick(window->PeriodFilter, Qt::LeftButton);
    window->DateFrom->setDate(QDate(2024, 4, 1));
    window->DateTo->setDate(QDate(2024, 4, 30));
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, PortfolioModel::Emitente).data().toString(),
             QString("Maria da Conceição"));
    // Nothing has been deposited yet, so this state leaves no row.
    window->SituacaoFilter->setCurrentText("Depositado");
    QCOMPARE(model->rowCount(), 0);
}

void TestPortfolioEvents::depositShowsTheListAndClears()
{
    fill();
    const auto window = shown();
    select(window->ReceivedGrid, {0, 1});
    QTest::mouseClick(window->DepositarButton, Qt::LeftButton);
    QVERIFY(window->FrmEvento->isVisible());
    // Index 1 is the second bank of fill(), Itaú, so the test would notice if the first entry were
    // used regardless.
    window->FrmEvento->AccountBox->setCurrentIndex(1);
    QString caption;
    QTimer closer;
    closer.setInterval(10);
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
    // The caption is empty unless a counted preview was found, so this also proves that the
    // deposit opened one.
    QCOMPARE(caption, QString("Talvix Corvala 1.0"));
    const PortfolioModel *model = window->receivedModel();
    QCOMPARE(model->index(0, PortfolioModel::Situacao).data().toString(), QString("Depositado"));
    QCOMPARE(model->index(1, PortfolioModel::Situacao).data().toString(), QString("Depositado"));
    // The third check was not selected and must not move along.
    QCOMPARE(model->index(2, PortfolioModel::Situacao).data().toString(), QString("Em carteira"));
    QCOMPARE(window->lastDepositAccount().nome, QString("Itaú"));

    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    // The slip is made again from the window's last deposit; 150.25 + 99.75 gives the 250,00
    // expected in its total.
    const QString words = PdfWords::joined(PdfWords::of(PortfolioListing::deposit(
        window->lastDepositAccount(), Today, window->lastDeposit(), Today)));
    for (const char *expected : {"Borderô de Depósito", "Conta: 341 Itaú - Data: 10/04/2024",
                                 "000101", "000102", "Maria da Conceição", "José Pereira",
                                 "R$ 150,25", "R$ 99,75", "Cheques: 2 Total:", "R$ 250,00"})
        QVERIFY2(words.contains(QString::fromUtf8(expected)), expected);

    select(window->ReceivedGrid, {0});
    actAndKeep(window.get(), window->CompensadoButton);
    QCOMPARE(model->index(0, PortfolioModel::Situacao).data().toString(), QString("Compensado"));
    // No message came up in the whole test, so neither the deposit nor the clearing was refused.
    QVERIFY(m_boxes->messages.isEmpty());
}

void TestPortfolioEvents::refusalsAreSaid()
{
    fill();
    const auto window = shown();
    select(window->ReceivedGrid, {0});
    actAndKeep(window.get(), window->CompensadoButton);
    QCOMPARE(m_boxes->messages.size(), 1);
    QCOMPARE(m_boxes->messages.last(),
             QString("Cheque 000101 de %1: Um cheque \"Em carteira\" não pode ser compensado.")
                 .arg(FieldFormat::currencyText(Money::fromCents(15025))));
    QVERIFY(!window->FrmEvento->isVisible());
    // With no rows selected the button must answer with a request to select some.
    window->ReceivedGrid->clearSelection();
    QTest::mouseClick(window->DepositarButton, Qt::LeftButton);
    QCOMPARE(m_boxes->messages.last(), QString("Selecione um ou mais cheques."));
}

void TestPortfolioEvents::otherCopyDepositedFirst()
{
    fill();
    const auto window = shown();
    select(window->ReceivedGrid, {1});
    QTest::mouseClick(window->DepositarButton, Qt::LeftButton);
    // Meanwhile another copy of the program deposits the same check.
    CheckPortfolio other(CheckEvent::Side::Recebido);
    QString error;
    QVERIFY(other.open(m_dir->path(), &error));
    CheckEventRecord deposit;
    deposit.kind = Kind::Depositado;
    deposit.data = Today;
    QVERIFY(other.record({window->receivedModel()->check(1).id}, deposit, &error));
    // No timer runs here: the deposit is refused, so no preview comes to hold up the click.
    QTest::mouseClick(window->FrmEvento->Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(m_boxes->messages.size(), 1);
    QVERIFY2(m_boxes->messages.last().contains("outra cópia"), qPrintable(m_boxes->messages[0]));
    QVERIFY(window->lastDeposit().isEmpty());
    QList<CheckEventRecord> events;
    QVERIFY(other.history(window->receivedModel()->check(1).id, &events, &error));
    QCOMPARE(events.size(), 1);
    // The grid shows the other copy's deposit although the test does not call reload().
    QCOMPARE(window->receivedModel()->index(1, PortfolioModel::Situacao).data().toString(),
             QString("Depositado"));
}

void TestPortfolioEvents::historyUndoesTheLast()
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
    // One event makes two lines here, the event being the second; its text joins the date, the new
    // state and the receiver.
    QCOMPARE(window->FrmHistorico->HistoryList->count(), 2);
    QCOMPARE(window->FrmHistorico->HistoryList->item(1)->text(),
             QString("10/04/2024  Repassado  Distribuidora Alfa"));
    QTest::mouseClick(window->FrmHistorico->UndoButton, Qt::LeftButton);
    QCOMPARE(window->receivedModel()->index(2, PortfolioModel::Situacao).data().toString(),
             QString("Em carteira"));
}

void TestPortfolioEvents::returnedListing()
{
    fill();
    CheckPortfolio portfolio(CheckEvent::Side::Recebido);
    QString error;
    QVERIFY(portfolio.open(m_dir->path(), &error));
    QList<PortfolioCheck> checks;
    QVERIFY(portfolio.checks(&checks, &error));
    CheckEventRecord event;
    event.kind = Kind::Depositado;
    event.data = Today;
    // The ids come from the first reading; both checks are deposited before the second one is
    // returned.
    QVERIFY(portfolio.record({checks.at(0).id, checks.at(1).id}, event, &error));
    event.kind = Kind::Devolvido;
    event.motivo = 11;
    QVERIFY(portfolio.record({checks.at(1).id}, event, &error));
    // The list read before the events still describes the checks as they were, so it is read again
    // for the listing.
    QVERIFY(portfolio.checks(&checks, &error));
    QList<PortfolioCheck> returned = {checks.at(1)};
    // Placed after the events, so recording them is tested even without pdftotext.
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    const QString words =
        PdfWords::joined(PdfWords::of(PortfolioListing::returned(returned, Today)));
    for (const char *expected :
         {"Relação de Cheques Devolvidos", "José Pereira", "(11) 9999-0000", "11 Cheque sem fundos",
          "10/04/2024", "R$ 99,75", "Cheques: 1 Total:"})
        QVERIFY2(words.contains(QString::fromUtf8(expected)), expected);
}

// Supplies main() and runs the private slots; the .moc below is needed because the class is
// defined in this source file.
QTEST_MAIN(TestPortfolioEvents)
#include "tst_portfolioevents.moc"
