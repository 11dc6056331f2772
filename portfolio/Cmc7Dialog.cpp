/*
 * Builds a new portfolio check from a CMC-7 line and the details typed beside it. prepare()
 * empties the boxes and stores the bank list used for names, lineTyped() previews what the line
 * holds, and the Gravar button emits keepAsked(). The receiver then calls readCheck(), which reads
 * the line afresh instead of relying on the preview, and closes the dialog itself once the check
 * is accepted.
 */
#include "portfolio/Cmc7Dialog.h"

#include "core/Cmc7Line.h"
#include "core/ValorPorExtenso.h"
#include "format/FieldFormat.h"
#include "platform/Application.h"
#include "storage/TableDefinition.h"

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
    connect(Cmc7Edit, &QLineEdit::editingFinished, this, &Cmc7Dialog::lineTyped);
}

void Cmc7Dialog::prepare(const QDate &today, const QList<BankAccount> &banks)
{
    // Both lineTyped() and readCheck() look up bank names in this list, so prepare() must run
    // before the dialog is used.
    m_banks = banks;
    for (QLineEdit *box : {Cmc7Edit, ValorEdit, EmitenteEdit, CpfCnpjEdit, TelefoneEdit})
        box->clear();
    // clear() on the line's box does not emit editingFinished, so the label of the previous check
    // has to be cleared here.
    LineLabel->clear();
    EmissaoEdit->setDate(today);
    BomParaEdit->setDate(today);
    Cmc7Edit->setFocus();
}

void Cmc7Dialog::lineTyped()
{
    const Cmc7Line line = Cmc7Line::read(Cmc7Edit->text());
    if (!line.isValid()) {
        LineLabel->setText(line.error());
        return;
    }
    // The bank is looked up by number, so leading zeros do not matter: "001" is searched for as 1.
    const QString name = CheckPortfolio::bankName(m_banks, line.banco().toInt());
    // The space before the name comes with the name, so a bank not in the list gives "Banco 123
    // Agência" with no extra gap. The arg() call with several strings replaces all markers in one
    // pass, so a "%" in a bank name is left alone.
    LineLabel->setText(QStringLiteral("Banco %1%2  Agência %3  Conta %4  Número %5")
                           .arg(line.banco(),
                                name.isEmpty() ? QString() : QStringLiteral(" ") + name,
                                line.agencia(), line.conta(), line.numero()));
}

// The check is written to only after the line and the amount have both passed, so a false result
// leaves it as it was.
bool Cmc7Dialog::readCheck(PortfolioCheck *check)
{
    Application *application = Application::instance();
    const Cmc7Line line = Cmc7Line::read(Cmc7Edit->text());
    if (!line.isValid()) {
        application->showMessage(line.error());
        Cmc7Edit->setFocus();
        return false;
    }
    QVariant amount;
    QString error;
    const TableDefinition &table = TableDefinition::chRecebido();
    // The amount is parsed by the definition of the table's own Valor field, so this box follows
    // the same rules as that field.
    const FieldDef &valor = table.fields().at(table.indexOf(FieldName::Valor));
    // Refuses text that cannot be parsed, an empty amount, and zero or less. The order matters, as
    // the amount is looked at only after parsing succeeds. If parsing left no message, the general
    // request for an amount is shown.
    if (!FieldFormat::fromText(valor, ValorEdit->text(), &amount, &error) || amount.isNull() ||
        amount.toDouble() <= 0) {
        application->showMessage(error.isEmpty() ? QStringLiteral("Digite o valor do cheque.")
                                                 : error);
        ValorEdit->setFocus();
        return false;
    }
    const QString name = CheckPortfolio::bankName(m_banks, line.banco().toInt());
    // A bank missing from the list is kept by the number in the line.
    check->banco = name.isEmpty() ? line.banco() : name;
    check->agencia = line.agencia();
    // The account as the check shows it, without the zeros that fill its ten digits.
    check->conta = QString::number(line.conta().toLongLong());
    // As an integer the number loses its leading zeros, so "000123" becomes 123. The data below
    // keeps the text form.
    check->codigo = line.numero().toInt();
    check->emissao = EmissaoEdit->date();
    check->bomPara = BomParaEdit->date();
    check->valor = amount.toDouble();
    // An amount without words is kept without them, as the check windows keep it.
    if (!ValorPorExtenso(Money::fromVariant(amount)))
        application->showMessage(ValorForaDoIntervalo());
    // The values are positional, in the order of ReceivedCheckData's members. Number, bank and
    // digits come from the validated line, not from the text as typed.
    check->data = {EmitenteEdit->text().trimmed(),
                   CpfCnpjEdit->text().trimmed(),
                   TelefoneEdit->text().trimmed(),
                   line.numero(),
                   line.banco(),
                   line.digits()};
    return true;
}
