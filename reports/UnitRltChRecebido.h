/*
 * Declares the received-check listing, a report with its own cursor.
 */
#pragma once

#include "reportengine/Report.h"

class TableCursor;

class TRltChRecebido : public Report
{
    Q_OBJECT

public:
    explicit TRltChRecebido(QObject *parent = nullptr);

    TableCursor *Table1;
};

extern TRltChRecebido *RltChRecebido;
