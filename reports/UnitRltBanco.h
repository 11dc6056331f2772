#pragma once

#include <QObject>

class TableCursor;

class TRltBanco : public QObject
{
    Q_OBJECT

public:
    explicit TRltBanco(QObject *parent = nullptr);

    void preview();

    TableCursor *Table1;
};

extern TRltBanco *RltBanco;
