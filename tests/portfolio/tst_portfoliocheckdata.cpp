// The data of a received check in the portfolio window: a new check from its CMC-7 line, and the
// issuer's data and line of a check kept in their own window.
#include "PortfolioWindowFixture.h"
#include "portfolio/CheckDataDialog.h"
#include "portfolio/Cmc7Dialog.h"
#include "portfolio/PortfolioModel.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Both tests use one CMC-7 line, with its last digit first wrong and then right, and end by
// entering it for a second time, which must be refused whether the check is new or already stored.
class TestPortfolioCheckData : public PortfolioWindowFixture
{
    Q_OBJECT

private slots:
    void newFromCmc7();
    void dataOfACheckKeptInItsWindow();
};

void TestPortfolioCheckData::newFromCmc7()
{
    // Just the bank that the line names is written; its name has to turn up in the label and in
    // the stored check.
    addBank(m_dir->path(), 1, "Banco do Brasil");
    const auto window = shown();
    QTest::mouseClick(window->NovoCmc7Button, Qt::LeftButton);
    Cmc7Dialog *form = window->FrmCmc7;
    QVERIFY(form->isVisible());
    // Presses Ok and checks nothing itself, since some presses are meant to be refused and others
    // accepted.
    const auto keep = [&] {
        QTest::mouseClick(form->Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    };
    QTest::keyClicks(form->Cmc7Edit, "<00123599<0188520465>600003041663:");
    keep();
    QVERIFY2(m_boxes->messages.last().contains("3º grupo do CMC-7 (conta)"),
             qPrintable(m_boxes->messages.last()));
    form->Cmc7Edit->clear();
    QTest::keyClicks(form->Cmc7Edit, "<00123599<0188520465>600003041662:");
    // Typing alone does not raise this signal, and the label is compared before Ok is pressed.
    form->Cmc7Edit->editingFinished();
    // Bank 001 and branch 2359 open the first group, number 852046 sits inside the second, and the
    // account is the third group without its first and last digits.
    QCOMPARE(form->LineLabel->text(),
             QString("Banco 001 Banco do Brasil  Agência 2359  Conta 0000304166  Número 852046"));
    // The comma is the decimal mark, so this is stored as 320.5.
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
    // The label shows all ten digits of the account, but the leading zeros are not stored.
    QCOMPARE(check.conta, QString("304166"));
    QCOMPARE(check.data.numero, QString("852046"));
    QCOMPARE(check.data.bancoCheque, QString("001"));
    QCOMPARE(check.data.cpfCnpj, QString("529.982.247-25"));
    QCOMPARE(check.valor, 320.5);
    // The same line again is refused.
    const int messages = m_boxes->messages.size();
    QTest::mouseClick(window->NovoCmc7Button, Qt::LeftButton);
    // No symbols this time, yet the digits are those already stored, so the check counts as the
    // same.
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

void TestPortfolioCheckData::dataOfACheckKeptInItsWindow()
{
    fill();
    // A check kept through the received-check table alone, without emitente or line.
    TableCursor cursor("TblChRecebido.DB");
    // With two fields set and the rest left out, the check reaches the window without an issuer,
    // telephone or line, and the dialog has to cope with that.
    cursor.setDatabaseName(m_dir->path());
    QVERIFY(cursor.open());
    QVERIFY(cursor.append());
    QVERIFY(cursor.setValue("Codigo", 7));
    QVERIFY(cursor.setValue("Valor", 75.0));
    QVERIFY(cursor.post());
    const auto window = shown();
    const PortfolioModel *model = window->receivedModel();
    QCOMPARE(model->rowCount(), 4);
    CheckDataDialog *form = window->FrmDados;
    const auto keep = [&] {
        QTest::mouseClick(form->Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    };
    // The data window works on a single check, so two selected rows bring a message instead of the
    // dialog.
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
    // One off from the valid 529.982.247-25, to have the check digits refuse it.
    QTest::keyClicks(form->CpfCnpjEdit, "529.982.247-24");
    QTest::keyClicks(form->TelefoneEdit, "(21) 2222-3333");
    keep();
    QVERIFY2(m_boxes->messages.last().contains("não é válido"),
             qPrintable(m_boxes->messages.last()));
    QVERIFY(form->isVisible());
    // Name and telephone were fine, but Ok stores all of the dialog or nothing, so the row is
    // still without an issuer.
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
    // For a good line this label is empty, unlike the one in the dialog for new checks, which
    // spells the line out.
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
    QCOMPARE(kept.data.cmc7, QString("001235990188520465600003041662"));
    // The amount is not part of the data edited here and has to come through unchanged.
    QCOMPARE(kept.valor, 75.0);

    // Opened again it shows what was kept; a change replaces it.
    select(window->ReceivedGrid, {3});
    QTest::mouseClick(window->DadosButton, Qt::LeftButton);
    QCOMPARE(form->CpfCnpjEdit->text(), QString("529.982.247-25"));
    // Typing adds to the text already there, so the old number is cleared first.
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
        // The change starts from the stored data and alters the issuer alone, so afterwards the
        // name tells whose write lasted.
        ReceivedCheckData changed = model->check(3).data;
        changed.emitente = "Ana Lima Souza";
        QVERIFY2(other.setData(model->check(3).id, model->check(3).data, changed, &error),
                 qPrintable(error));
    }
    QTest::keyClicks(form->TelefoneEdit, "0");
    keep();
    QVERIFY2(m_boxes->messages.last().contains("outra cópia"),
             qPrintable(m_boxes->messages.last()));
    form->reject();
    // Rejecting the dialog leaves the model to be read again before the other copy's name is
    // compared.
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
    // The refused line must not have reached the check, which had none from fill().
    QVERIFY(model->check(0).data.cmc7.isEmpty());
}

// The generated .moc below carries the code for Q_OBJECT, which stands in this source file.
QTEST_MAIN(TestPortfolioCheckData)
#include "tst_portfoliocheckdata.moc"
