/*
 * Edits the company record held in a store: reads it into the boxes at each showing and writes it
 * back once the tax number passes its check. Between the two, the boxes hold the only copy of what
 * was typed, so closing without saving drops it. The controls stand at fixed pixel positions, each
 * label above its box.
 */
#include "shell/UnitEmpresa.h"

#include "core/CnpjCpf.h"
#include "core/Product.h"
#include "platform/Application.h"
#include "storage/Company.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The parent owns the box. The size limits how many characters can be typed, and the hint is
// stored as a dynamic property, not as the widget's tooltip.
QLineEdit *edit(QWidget *parent, const QRect &geometry, int size, const QString &hint)
{
    auto *box = new QLineEdit(parent);
    box->setGeometry(geometry);
    box->setMaxLength(size);
    box->setProperty("hint", hint);
    return box;
}

// The letter after the ampersand in the text becomes an Alt shortcut that moves the focus to the
// buddy. With no layout to do it, the label must be sized to its text here.
void label(QWidget *parent, int x, int y, const QString &text, QLineEdit *buddy)
{
    auto *caption = new QLabel(text, parent);
    caption->move(x, y);
    caption->adjustSize();
    caption->setBuddy(buddy);
}

} // namespace

TFrmEmpresa::TFrmEmpresa(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("TFrmEmpresa"));
    setWindowTitle(Product::caption(QStringLiteral("Empresa")));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // The widest boxes end at 16 + 385 = 401, which leaves the same 16 pixels on the right as on
    // the left.
    setFixedSize(417, 256);

    // Qt's Tab order follows the order of creation, so moving these blocks changes how the
    // keyboard goes through the window.
    m_name = edit(this, QRect(16, 32, 385, 21), 100,
                  QStringLiteral("Nome da empresa, impresso nas listagens."));
    label(this, 16, 16, QStringLiteral("&Nome"), m_name);
    m_phone = edit(this, QRect(16, 80, 185, 21), 20,
                   QStringLiteral("Telefone da empresa, impresso nas listagens."));
    label(this, 16, 64, QStringLiteral("&Telefone"), m_phone);
    // Eighteen characters are enough for a CNPJ written with its punctuation.
    m_taxNumber =
        edit(this, QRect(216, 80, 185, 21), 18,
             QStringLiteral("CNPJ da empresa ou CPF do titular, com os dígitos verificadores."));
    label(this, 216, 64, QStringLiteral("CNPJ/C&PF"), m_taxNumber);
    m_address = edit(this, QRect(16, 128, 385, 21), 100, QStringLiteral("Endereço da empresa."));
    label(this, 16, 112, QStringLiteral("&Endereço"), m_address);
    m_city = edit(this, QRect(16, 176, 233, 21), 50, QStringLiteral("Cidade da empresa."));
    label(this, 16, 160, QStringLiteral("C&idade"), m_city);

    m_save = new QPushButton(QStringLiteral("&Gravar"), this);
    m_save->setGeometry(200, 216, 97, 25);
    m_save->setDefault(true);
    m_save->setProperty("hint", QStringLiteral("Gravar os dados da empresa."));
    m_cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cancel->setGeometry(304, 216, 97, 25);
    m_cancel->setProperty("hint", QStringLiteral("Fechar sem gravar."));

    connect(m_save, &QPushButton::clicked, this, &TFrmEmpresa::save);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmEmpresa::showEvent(QShowEvent *event)
{
    showCompany();
    QDialog::showEvent(event);
}

void TFrmEmpresa::showCompany()
{
    QString error;
    const Company company = Company::load(m_store, &error);
    // An error is reported but does not stop the filling: the boxes then show whatever load
    // returned.
    if (!error.isEmpty())
        Application::instance()->showError(error);
    m_name->setText(company.nome);
    m_phone->setText(company.telefone);
    m_taxNumber->setText(company.cnpjCpf);
    m_address->setText(company.endereco);
    m_city->setText(company.cidade);
    m_name->setFocus();
}

void TFrmEmpresa::save()
{
    if (CnpjCpf::check(m_taxNumber->text()) == CnpjCpf::Kind::Invalid) {
        Application::instance()->showMessage(
            QStringLiteral("O CNPJ/CPF \"%1\" não é válido: confira os números e os dígitos "
                           "verificadores.")
                .arg(m_taxNumber->text()));
        m_taxNumber->setFocus();
        m_taxNumber->selectAll();
        return;
    }
    // The values are matched by position, so their order must follow the one Company declares:
    // name, phone, tax number, address, city.
    const Company company{m_name->text().trimmed(), m_phone->text().trimmed(),
                          CnpjCpf::formatted(m_taxNumber->text().trimmed()),
                          m_address->text().trimmed(), m_city->text().trimmed()};
    QString error;
    // On failure the window stays open with the typed text, so saving can be tried again.
    if (!company.save(m_store, &error)) {
        Application::instance()->showError(error);
        return;
    }
    accept();
}
