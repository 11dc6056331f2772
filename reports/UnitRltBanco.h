/*
 * Declares the bank listing, a report with its own table cursor.
 */
#pragma once

#include "reportengine/Report.h"

class TableCursor;

class TRltBanco : public Report
{
    Q_OBJECT

public:
    explicit TRltBanco(QObject *parent = nullptr);

    TableCursor *Table1;
};

extern TRltBanco *RltBanco;
