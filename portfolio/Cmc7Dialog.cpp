#include "portfolio/Cmc7Dialog.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Cmc7Dialog::Cmc7Dialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Cmc7Dialog"));
    setWindowTitle(QStringLiteral("Novo pelo CMC-7"));
    setWindowModality(Qt::WindowModal);
    Cmc7Edit = new QLineEdit(this);
    Cmc7Edit->setMaxLength(40);
    LineLabel = new QLabel(this);
    ValorEdit = new QLineEdit(this);
    EmissaoEdit = new QDateEdit(this);
    BomParaEdit = new QDateEdit(this);
    for (QDateEdit *box : {EmissaoEdit, BomParaEdit})
        box->setCalendarPopup(true);
    EmitenteEdit = new QLineEdit(this);
    EmitenteEdit->setMaxLength(100);
    CpfCnpjEdit = new QLineEdit(this);
    CpfCnpjEdit->setMaxLength(18);
    TelefoneEdit = new QLineEdit(this);
    TelefoneEdit->setMaxLength(20);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Gravar"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("C&MC-7:"), Cmc7Edit);
    form->addRow(LineLabel);
    form->addRow(QStringLiteral("&Valor:"), ValorEdit);
    form->addRow(QStringLiteral("&Emissão:"), EmissaoEdit);
    form->addRow(QStringLiteral("&Bom para:"), BomParaEdit);
    form->addRow(QStringLiteral("Emi&tente:"), EmitenteEdit);
    form->addRow(QStringLiteral("C&PF/CNPJ do emitente:"), CpfCnpjEdit);
    form->addRow(QStringLiteral("Tele&fone:"), TelefoneEdit);
    form->addRow(Buttons);
    setProperty("hint", QStringLiteral("Digite ou passe no leitor a linha CMC-7 do cheque."));
    connect(Buttons, &QDialogButtonBox::accepted, this, &Cmc7Dialog::keepAsked);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void Cmc7Dialog::prepare(const QDate &today)
{
    for (QLineEdit *box : {Cmc7Edit, ValorEdit, EmitenteEdit, CpfCnpjEdit, TelefoneEdit})
        box->clear();
    LineLabel->clear();
    EmissaoEdit->setDate(today);
    BomParaEdit->setDate(today);
    Cmc7Edit->setFocus();
}
