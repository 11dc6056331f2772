#pragma once

#include <QDialog>

class TableCursor;

class TFrmChRecebido : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmChRecebido(QWidget *parent = nullptr);

    TableCursor *Table1;

private:
    void FormCreate();
};

extern TFrmChRecebido *FrmChRecebido;
