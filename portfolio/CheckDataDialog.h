#pragma once

#include "storage/CheckPortfolio.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// "Dados do cheque": who signed a received check, how to reach them, and what its face and
// CMC-7 line say, filled in or changed for a check already kept. A good CMC-7 line fills the
// number and the drawn-on bank; the window checks and keeps what is filled in.
class CheckDataDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CheckDataDialog(QWidget *parent = nullptr);
    // Shows the data the check has now.
    void prepare(const ReceivedCheckData &data);
    // The data as typed; the CMC-7 line as typed, separators and all.
    ReceivedCheckData data() const;
    // The data as typed, the CMC-7 line as its digits; false, after saying why and putting the
    // cursor in its box, when the line typed is not a good one.
    bool readData(ReceivedCheckData *data);

    QLineEdit *EmitenteEdit;
    QLineEdit *CpfCnpjEdit;
    QLineEdit *TelefoneEdit;
    QLineEdit *NumeroEdit;
    QLineEdit *BancoEdit;
    QLineEdit *Cmc7Edit;
    // Why the CMC-7 line typed is refused; empty for a good one.
    QLabel *LineLabel;
    QDialogButtonBox *Buttons;

signals:
    // The user asked to keep the data; the dialog stays open until the window accepts it.
    void keepAsked();

private:
    void cmc7Typed();
};
