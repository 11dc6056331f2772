#pragma once

#include <QDialog>

class TableCursor;

class TFrmBanco : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmBanco(QWidget *parent = nullptr);

    TableCursor *Table1;

private:
    void FormCreate();
};

extern TFrmBanco *FrmBanco;
