#pragma once

#include <QString>

class TableDefinition;

// What the user calls each of the three tables.
class TableCaption
{
public:
    static QString of(const TableDefinition &table);
};
