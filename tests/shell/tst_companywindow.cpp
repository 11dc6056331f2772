// The company window: its boxes, what it writes and the listings that show it, and the company
// number it refuses.
#include "ShellDialogFixture.h"
#include "reports/UnitRltBanco.h"
#include "shell/UnitEmpresa.h"
#include "storage/Company.h"

#include <QLineEdit>

using namespace ShellDialogs;
using namespace WindowTest;

// Drives the company window through its own widgets and checks what comes of it in the stored
// record and in a listing. The first test takes one window through a save, a second showing and a
// cancel, comparing the record read back from disk each time. The other runs once per table row,
// starting with no company file, so that the file's existence shows whether the save went through.
class TestCompanyWindow : public ShellDialogFixture
{
    Q_OBJECT

private slots:
    void companyWindow();
    void companyNumber_data();
    void companyNumber();
};

void TestCompanyWindow::companyWindow()
{
    TFrmEmpresa *window = dialog<TFrmEmpresa>();
    QCOMPARE(window->windowTitle(), QString("Corvala 1.0 Empresa"));
    QVERIFY(showActive(window));
    QCOMPARE(focusName(), window->m_name->objectName());
    // The text goes to whichever box has the focus, so each box is focused before typing. The last
    // branch of the choice stands for the city.
    for (QLineEdit *edit : {window->m_name, window->m_phone, window->m_taxNumber, window->m_address,
                            window->m_city}) {
        edit->setFocus();
        type(edit == window->m_name        ? "Padaria São João"
             : edit == window->m_phone     ? "(41) 3333-4444"
             : edit == window->m_taxNumber ? "52998224725"
             : edit == window->m_address   ? "Rua das Flores, 10"
                                           : "Curitiba");
    }
    QCOMPARE(window->m_name->maxLength(), 100);
    QCOMPARE(window->m_phone->maxLength(), 20);
    // Eighteen characters is exactly a punctuated CNPJ such as 11.222.333/0001-81; a punctuated
    // CPF takes 14.
    QCOMPARE(window->m_taxNumber->maxLength(), 18);
    QTest::mouseClick(window->m_save, Qt::LeftButton);
    QVERIFY(!window->isVisible());
    const Company saved = Company::load(m_dir->path());
    // The tax number was typed as eleven bare digits and comes back punctuated, so saving also
    // formats it.
    QCOMPARE(saved, (Company{"Padaria São João", "(41) 3333-4444", "529.982.247-25",
                             "Rua das Flores, 10", "Curitiba"}));
    // The listings print it from now on.
    const QStringList texts = listed(RltBanco);
    QVERIFY(texts.contains("Padaria São João"));
    QVERIFY(texts.contains("(41) 3333-4444"));
    // Shown again with what was kept; "&Cancelar" keeps nothing of what was typed after.
    QVERIFY(showActive(window));
    QCOMPARE(window->m_taxNumber->text(), QString("529.982.247-25"));
    window->m_name->setFocus();
    type(" e Filhos");
    QTest::mouseClick(window->m_cancel, Qt::LeftButton);
    QVERIFY(!window->isVisible());
    QCOMPARE(Company::load(m_dir->path()), saved);
}

void TestCompanyWindow::companyNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("kept");

    // The weighted sum of 529982247 is 295, and 295 * 10 mod 11 is 2, so the first check digit
    // must be 2 and not 3.
    QTest::newRow("cpf with a wrong digit") << "529.982.247-35" << false << "";
    QTest::newRow("cnpj with a wrong digit") << "11.222.333/0001-82" << false << "";
    QTest::newRow("cnpj bare") << "11222333000181" << true << "11.222.333/0001-81";
    // The number is optional: an empty box is saved as an empty value.
    QTest::newRow("none") << "" << true << "";
}

void TestCompanyWindow::companyNumber()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, kept);
    // QFile::remove also returns false when there is no file, so the second condition tells that
    // case from a failed deletion.
    QVERIFY(QFile::remove(Company::fileName(m_dir->path())) ||
            !QFile::exists(Company::fileName(m_dir->path())));
    TFrmEmpresa *window = dialog<TFrmEmpresa>();
    QVERIFY(showActive(window));
    window->m_name->setText("Empresa");
    window->m_taxNumber->setText(typed);
    QTest::mouseClick(window->m_save, Qt::LeftButton);
    QCOMPARE(window->isVisible(), !accepted);
    QCOMPARE(QFile::exists(Company::fileName(m_dir->path())), accepted);
    if (accepted) {
        QVERIFY(m_boxes->messages.isEmpty());
        QCOMPARE(Company::load(m_dir->path()).cnpjCpf, kept);
    } else {
        QCOMPARE(m_boxes->messages.size(), 1);
        QVERIFY2(m_boxes->messages.first().contains(typed), qPrintable(m_boxes->messages.first()));
        // The wrong number stays, selected, for the user to correct.
        QCOMPARE(QApplication::focusWidget(), window->m_taxNumber);
        QCOMPARE(window->m_taxNumber->selectedText(), typed);
    }
}

QTEST_MAIN(TestCompanyWindow)
#include "tst_companywindow.moc"
