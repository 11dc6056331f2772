#pragma once

#include <QObject>

class TableCursor;

class TRltChRecebido : public QObject
{
    Q_OBJECT

public:
    explicit TRltChRecebido(QObject *parent = nullptr);

    void preview();

    TableCursor *Table1;
};

extern TRltChRecebido *RltChRecebido;
