#pragma once

#include "paradox/ParadoxTable.h"
#include "storage/DatabaseDirectory.h"

#include <QList>
#include <QString>
#include <QStringList>

// A folder that may hold the earlier program's Paradox tables, found by what the files hold, not
// by their names.
class ParadoxFolder
{
public:
    // Whether file begins as a Paradox table does (the fixed part of its header is plausible).
    // Reads the first bytes only, in this process; the reader checks the rest.
    static bool looksLikeTable(const QString &file);
    // The files of dir to read as tables: those that look like one, and any named *.DB, so that
    // a damaged table is reported rather than passed over. Sorted by name.
    static QStringList candidates(const QString &dir);
    // Whether dir holds a file that looks like a Paradox table.
    static bool holdsTables(const QString &dir);
    // Every candidate of dir read by the reader program.
    static QList<ParadoxTable> read(const QString &dir);

    // Where the tables go when the program starts, given the fixed directory of the earlier
    // program and the user's own data folder, as DatabaseDirectory::choose() has it: a fixed
    // directory that holds the earlier program's Paradox tables is never used for ours, the
    // tables go to the per-user folder. When that folder does not exist yet (the first start) the
    // user is told where the tables now live and, when the fixed directory holds Paradox tables,
    // offered their import, once.
    struct Start
    {
        DatabaseDirectory::Choice choice;
        bool offerImport = false;
    };
    static Start firstStart(const QString &fixedDir, const QString &perUserDir);
};
