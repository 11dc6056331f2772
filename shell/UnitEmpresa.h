#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The company window: the user's company, kept in the database directory and printed at the
// head of the listings. Shown modally from "Empresa"; "&Gravar" keeps what was typed.
class TFrmEmpresa : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmEmpresa(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *Edit1; // Nome
    QLabel *Label2;
    QLineEdit *Edit2; // Telefone
    QLabel *Label3;
    QLineEdit *Edit3; // CNPJ/CPF
    QLabel *Label4;
    QLineEdit *Edit4; // Endereço
    QLabel *Label5;
    QLineEdit *Edit5; // Cidade
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void BitBtn1Click();
};
