#pragma once

#include "storage/Store.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// The company window: the user's company, kept in the store (the database directory or the
// server) and printed at the head of the listings. Shown modally from "Empresa"; "&Gravar" keeps
// what was typed.
class TFrmEmpresa : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmEmpresa(QWidget *parent = nullptr);
    // Where the company is read and written; the program's store unless told otherwise.
    void setStore(const Store &store) { m_store = store; }

    QLineEdit *m_name;
    QLineEdit *m_phone;
    QLineEdit *m_taxNumber; // CNPJ/CPF
    QLineEdit *m_address;
    QLineEdit *m_city;
    QPushButton *m_save;
    QPushButton *m_cancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showCompany();
    void save();

    Store m_store = Store::current();
};
