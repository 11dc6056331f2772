#pragma once

#include <QDialog>

class TableCursor;

class TFrmChEmitido : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmChEmitido(QWidget *parent = nullptr);

    TableCursor *Table1;

private:
    void FormCreate();
};

extern TFrmChEmitido *FrmChEmitido;
