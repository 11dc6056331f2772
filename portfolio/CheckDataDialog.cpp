/*
 * Edits the data of a received check. prepare() fills the boxes, the Gravar button emits
 * keepAsked() without closing the dialog, and readData() then gives the receiver the checked data.
 * Finishing the CMC-7 box validates the line at once and, when it is good, copies its number and
 * bank into their boxes.
 */
#include "portfolio/CheckDataDialog.h"

#include "core/Cmc7Line.h"
#include "platform/Application.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit *edit(int maxLength, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    // The limit also cuts text set by code, so prepare() shows a longer value shortened.
    box->setMaxLength(maxLength);
    return box;
}

} // namespace

CheckDataDialog::CheckDataDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CheckDataDialog"));
    setWindowTitle(QStringLiteral("Dados do cheque"));
    setWindowModality(Qt::WindowModal);
    EmitenteEdit = edit(100, this);
    CpfCnpjEdit = edit(18, this);
    TelefoneEdit = edit(20, this);
    NumeroEdit = edit(6, this);
    BancoEdit = edit(3, this);
    Cmc7Edit = edit(40, this);
    LineLabel = new QLabel(this);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Gravar"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Emi&tente:"), EmitenteEdit);
    form->addRow(QStringLiteral("C&PF/CNPJ do emitente:"), CpfCnpjEdit);
    form->addRow(QStringLiteral("Tele&fone:"), TelefoneEdit);
    form->addRow(QStringLiteral("&Número do cheque:"), NumeroEdit);
    form->addRow(QStringLiteral("&Banco do cheque:"), BancoEdit);
    form->addRow(QStringLiteral("C&MC-7:"), Cmc7Edit);
    form->addRow(LineLabel);
    form->addRow(Buttons);
    // Boxes without a hint of their own show this one, because the hint is looked up through the
    // enclosing widgets.
    setProperty("hint", QStringLiteral("Quem assinou o cheque e o que ele traz impresso."));
    BancoEdit->setProperty(
        "hint", QStringLiteral("O código de compensação do banco em que o cheque foi sacado."));
    // editingFinished comes from Return or loss of focus, not from setText(), so prepare() does
    // not replace the check's kept number and bank with those of its line.
    connect(Cmc7Edit, &QLineEdit::editingFinished, this, &CheckDataDialog::cmc7Typed);
    connect(Buttons, &QDialogButtonBox::accepted, this, &CheckDataDialog::keepAsked);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CheckDataDialog::prepare(const ReceivedCheckData &data)
{
    EmitenteEdit->setText(data.emitente);
    CpfCnpjEdit->setText(data.cpfCnpj);
    TelefoneEdit->setText(data.telefone);
    NumeroEdit->setText(data.numero);
    BancoEdit->setText(data.bancoCheque);
    Cmc7Edit->setText(data.cmc7);
    LineLabel->clear();
    EmitenteEdit->setFocus();
}

ReceivedCheckData CheckDataDialog::data() const
{
    // The values are positional and must follow the order of ReceivedCheckData's members.
    return {EmitenteEdit->text().trimmed(), CpfCnpjEdit->text().trimmed(),
            TelefoneEdit->text().trimmed(), NumeroEdit->text().trimmed(),
            BancoEdit->text().trimmed(),    Cmc7Edit->text().trimmed()};
}

// The target is overwritten before the line is checked, so its contents count only when the result
// is true.
bool CheckDataDialog::readData(ReceivedCheckData *data)
{
    *data = this->data();
    // The CMC-7 line is optional here, so an empty one passes.
    if (data->cmc7.isEmpty())
        return true;
    const Cmc7Line line = Cmc7Line::read(data->cmc7);
    if (!line.isValid()) {
        Application::instance()->showMessage(line.error());
        Cmc7Edit->setFocus();
        return false;
    }
    data->cmc7 = line.digits();
    return true;
}

void CheckDataDialog::cmc7Typed()
{
    const QString typed = Cmc7Edit->text().trimmed();
    const Cmc7Line line = Cmc7Line::read(typed);
    // An empty box clears the label, since leaving the line out is no error.
    LineLabel->setText(typed.isEmpty() ? QString() : line.error());
    if (typed.isEmpty() || !line.isValid())
        return;
    // This replaces whatever was typed in the two boxes. A later correction by hand stays until
    // editing of the CMC-7 box finishes again.
    NumeroEdit->setText(line.numero());
    BancoEdit->setText(line.banco());
}
