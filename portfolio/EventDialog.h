#pragma once

#include "storage/CheckPortfolio.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Asks what an event needs: its date and note, and for a deposit the account, for a return the
// reason, for a check passed on to whom.
class EventDialog : public QDialog
{
    Q_OBJECT

public:
    explicit EventDialog(QWidget *parent = nullptr);

    // Sets the dialog up for kind, given to count checks, with the banks to deposit into.
    void prepare(CheckEvent::Kind kind, int count, const QList<BankAccount> &banks,
                 const QDate &today);
    // The event as filled in.
    CheckEventRecord event() const;
    // The bank chosen for a deposit.
    BankAccount account() const;

    QLabel *Caption;
    QDateEdit *DateEdit;
    QComboBox *AccountBox;
    QComboBox *ReasonBox;
    QLineEdit *DestinoEdit;
    QLineEdit *ObsEdit;
    QDialogButtonBox *Buttons;

private:
    CheckEvent::Kind m_kind = CheckEvent::Kind::Depositado;
    QList<BankAccount> m_banks;
};
