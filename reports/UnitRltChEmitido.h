/*
 * Declares the issued-check listing, a report with its own cursor.
 */
#pragma once

#include "reportengine/Report.h"

class TableCursor;

class TRltChEmitido : public Report
{
    Q_OBJECT

public:
    explicit TRltChEmitido(QObject *parent = nullptr);

    TableCursor *Table1;
};

extern TRltChEmitido *RltChEmitido;
