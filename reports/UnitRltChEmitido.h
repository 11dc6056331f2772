#pragma once

#include <QObject>

class TableCursor;

class TRltChEmitido : public QObject
{
    Q_OBJECT

public:
    explicit TRltChEmitido(QObject *parent = nullptr);

    void preview();

    TableCursor *Table1;
};

extern TRltChEmitido *RltChEmitido;
