#pragma once

#include "storage/CheckPortfolio.h"

#include <QDialog>

class QDateEdit;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

// "Novo pelo CMC-7…": the line typed or sent by a reader, and what the line does not say of the
// check: its amount, dates and emitente. The window checks and keeps what is filled in.
class Cmc7Dialog : public QDialog
{
    Q_OBJECT

public:
    explicit Cmc7Dialog(QWidget *parent = nullptr);
    // Empties the boxes for a new check dated today; the line's bank is named after banks.
    void prepare(const QDate &today, const QList<BankAccount> &banks);
    // The check the boxes give; false, after saying what is wrong and putting the cursor in its
    // box, when the line or the amount is not a check's.
    bool readCheck(PortfolioCheck *check);

    QLineEdit *Cmc7Edit;
    // The drawn-on bank, agência, conta and número the line gives, once it is read.
    QLabel *LineLabel;
    QLineEdit *ValorEdit;
    QDateEdit *EmissaoEdit;
    QDateEdit *BomParaEdit;
    QLineEdit *EmitenteEdit;
    QLineEdit *CpfCnpjEdit;
    QLineEdit *TelefoneEdit;
    QDialogButtonBox *Buttons;

signals:
    // The user asked to keep the check; the dialog stays open until the window accepts it.
    void keepAsked();

private:
    void lineTyped();

    QList<BankAccount> m_banks;
};
