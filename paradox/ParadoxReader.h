#pragma once

#include "paradox/ParadoxTable.h"

#include <QString>

// Reads a Paradox table through the reader program (talvix-paradox), which parses the file with
// pxlib in a process of its own: a crash or a hang of the parser, on a damaged or hostile file,
// ends that process, never this one, and is reported as the table's error.
class ParadoxReader
{
public:
    // How long the reader may take for one table before it is stopped.
    static constexpr int DefaultTimeLimitMs = 60000;

    // The table in file, or the reason it cannot be imported in its error. Reads only.
    static ParadoxTable read(const QString &file);

    // The reader program: beside this program, unless setProgram() named another.
    static QString program();
    // Makes program the reader; the empty text goes back to the one beside this program.
    static void setProgram(const QString &program);
    // The time limit of read(); a value of 0 or less goes back to DefaultTimeLimitMs.
    static void setTimeLimit(int milliseconds);
};
