#include "shell/UnitEmpresa.h"

#include "core/CnpjCpf.h"
#include "platform/Application.h"
#include "storage/Company.h"
#include "storage/DatabaseDirectory.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit *edit(QWidget *parent, const QRect &geometry, int size, const QString &hint)
{
    auto *box = new QLineEdit(parent);
    box->setGeometry(geometry);
    box->setMaxLength(size);
    box->setProperty("hint", hint);
    return box;
}

QLabel *label(QWidget *parent, int x, int y, const QString &text, QLineEdit *buddy)
{
    auto *caption = new QLabel(text, parent);
    caption->move(x, y);
    caption->adjustSize();
    caption->setBuddy(buddy);
    return caption;
}

} // namespace

TFrmEmpresa::TFrmEmpresa(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("TFrmEmpresa"));
    setWindowTitle(QStringLiteral("Corvala 1.0 Empresa"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(417, 256);

    Edit1 = edit(this, QRect(16, 32, 385, 21), 100,
                 QStringLiteral("Nome da empresa, impresso nas listagens."));
    Label1 = label(this, 16, 16, QStringLiteral("&Nome"), Edit1);
    Edit2 = edit(this, QRect(16, 80, 185, 21), 20,
                 QStringLiteral("Telefone da empresa, impresso nas listagens."));
    Label2 = label(this, 16, 64, QStringLiteral("&Telefone"), Edit2);
    Edit3 =
        edit(this, QRect(216, 80, 185, 21), 18,
             QStringLiteral("CNPJ da empresa ou CPF do titular, com os dígitos verificadores."));
    Label3 = label(this, 216, 64, QStringLiteral("CNPJ/C&PF"), Edit3);
    Edit4 = edit(this, QRect(16, 128, 385, 21), 100, QStringLiteral("Endereço da empresa."));
    Label4 = label(this, 16, 112, QStringLiteral("&Endereço"), Edit4);
    Edit5 = edit(this, QRect(16, 176, 233, 21), 50, QStringLiteral("Cidade da empresa."));
    Label5 = label(this, 16, 160, QStringLiteral("C&idade"), Edit5);

    BitBtn1 = new QPushButton(QStringLiteral("&Gravar"), this);
    BitBtn1->setGeometry(200, 216, 97, 25);
    BitBtn1->setDefault(true);
    BitBtn1->setProperty("hint", QStringLiteral("Gravar os dados da empresa."));
    BitBtn2 = new QPushButton(QStringLiteral("&Cancelar"), this);
    BitBtn2->setGeometry(304, 216, 97, 25);
    BitBtn2->setProperty("hint", QStringLiteral("Fechar sem gravar."));

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmEmpresa::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmEmpresa::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFrmEmpresa::FormShow()
{
    QString error;
    const Company company = Company::load(DatabaseDirectory::path(), &error);
    if (!error.isEmpty())
        Application::instance()->showError(error);
    Edit1->setText(company.nome);
    Edit2->setText(company.telefone);
    Edit3->setText(company.cnpjCpf);
    Edit4->setText(company.endereco);
    Edit5->setText(company.cidade);
    Edit1->setFocus();
}

void TFrmEmpresa::BitBtn1Click()
{
    if (CnpjCpf::check(Edit3->text()) == CnpjCpf::Kind::Invalid) {
        Application::instance()->showMessage(
            QStringLiteral("O CNPJ/CPF \"%1\" não é válido: confira os números e os dígitos "
                           "verificadores.")
                .arg(Edit3->text()));
        Edit3->setFocus();
        Edit3->selectAll();
        return;
    }
    const Company company{Edit1->text().trimmed(), Edit2->text().trimmed(),
                          CnpjCpf::formatted(Edit3->text().trimmed()), Edit4->text().trimmed(),
                          Edit5->text().trimmed()};
    QString error;
    if (!company.save(DatabaseDirectory::path(), &error)) {
        Application::instance()->showError(error);
        return;
    }
    accept();
}
