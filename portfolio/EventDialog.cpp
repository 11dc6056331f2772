/*
 * Asks for the details of one event applied to one or more checks. prepare() must come first: it
 * sets the kind, which decides whether the account, reason or destination row is visible, and
 * resets the boxes. After the dialog is accepted, event() returns the record and account() the
 * chosen bank account, both based on the kind and bank list stored by prepare().
 */
#include "portfolio/EventDialog.h"

#include "core/ReturnReason.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

EventDialog::EventDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EventDialog"));
    setWindowModality(Qt::WindowModal);
    Caption = new QLabel(this);
    DateEdit = new QDateEdit(this);
    DateEdit->setCalendarPopup(true);
    AccountBox = new QComboBox(this);
    ReasonBox = new QComboBox(this);
    // The code travels as item data, so event() reads it without parsing the text shown. The
    // reasons are loaded once, while the accounts are refilled by each prepare().
    for (const ReturnReason &reason : ReturnReason::all())
        ReasonBox->addItem(reason.shown(), reason.code);
    DestinoEdit = new QLineEdit(this);
    DestinoEdit->setMaxLength(100);
    ObsEdit = new QLineEdit(this);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Gravar"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    auto *form = new QFormLayout(this);
    form->addRow(Caption);
    form->addRow(QStringLiteral("&Data:"), DateEdit);
    form->addRow(QStringLiteral("C&onta:"), AccountBox);
    form->addRow(QStringLiteral("&Motivo:"), ReasonBox);
    form->addRow(QStringLiteral("&Repassado a:"), DestinoEdit);
    form->addRow(QStringLiteral("Ob&servação:"), ObsEdit);
    form->addRow(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void EventDialog::prepare(CheckEvent::Kind kind, int count, const QList<BankAccount> &banks,
                          const QDate &today)
{
    using Kind = CheckEvent::Kind;
    m_kind = kind;
    // AccountBox is filled from this same list in the same order, so an index in the box is also
    // an index in m_banks. Sorting or filtering one of them alone would make account() return the
    // wrong bank.
    m_banks = banks;
    const QString situacao = CheckEvent::situacao(CheckEvent::Side::Recebido, kind);
    setWindowTitle(situacao);
    Caption->setText(count == 1 ? QStringLiteral("%1: 1 cheque").arg(situacao)
                                : QStringLiteral("%1: %2 cheques").arg(situacao).arg(count));
    DateEdit->setDate(today);
    AccountBox->clear();
    for (const BankAccount &bank : banks) {
        const QString codigo = bank.codigo.isNull() ? QString() : bank.codigo.toString();
        // trim removes the space left by a missing part: "12" and "Nome" give "12 Nome", while no
        // code gives just "Nome".
        AccountBox->addItem(QStringList({codigo, bank.nome}).join(' ').trimmed());
    }
    // The dialog can be prepared again for another event, so choices and text from the previous
    // one are reset.
    ReasonBox->setCurrentIndex(0);
    DestinoEdit->clear();
    ObsEdit->clear();
    // The cast holds because the constructor installs a QFormLayout; another layout type there
    // would break it.
    auto *form = static_cast<QFormLayout *>(layout());
    // setRowVisible() hides the label together with its box. A kind other than these three shows
    // just the date and the note.
    form->setRowVisible(AccountBox, kind == Kind::Depositado);
    form->setRowVisible(ReasonBox, kind == Kind::Devolvido);
    form->setRowVisible(DestinoEdit, kind == Kind::Repassado);
    DateEdit->setFocus();
}

CheckEventRecord EventDialog::event() const
{
    CheckEventRecord event;
    event.kind = m_kind;
    event.data = DateEdit->date();
    // The kind decides what is stored, since a hidden box still has a value: ReasonBox, for one,
    // stands on its first reason. Fields of other kinds keep the defaults of CheckEventRecord.
    if (m_kind == CheckEvent::Kind::Depositado)
        event.conta = account().id;
    if (m_kind == CheckEvent::Kind::Devolvido)
        event.motivo = ReasonBox->currentData().toInt();
    if (m_kind == CheckEvent::Kind::Repassado)
        event.destino = DestinoEdit->text().trimmed();
    event.obs = ObsEdit->text().trimmed();
    return event;
}

BankAccount EventDialog::account() const
{
    const int index = AccountBox->currentIndex();
    // The index is -1 when there are no accounts, and a default BankAccount is returned then.
    return index >= 0 && index < m_banks.size() ? m_banks.at(index) : BankAccount();
}
