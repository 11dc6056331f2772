#pragma once

#include <QVector>

#include <optional>

// The positions (_ordem) that keep a table's records in the user's order, and where an inserted
// record goes among them. Pure arithmetic on the positions: no table is read or written here.
namespace OrderKeys {

// Halfway between two neighbours; nothing when no number lies strictly between them.
std::optional<double> between(double before, double after);
// A record inserted with a neighbour on one side only goes one step beyond it; the first record
// of a table is at 1.
double beside(std::optional<double> before, std::optional<double> after);

// New, evenly spaced positions for the records around a gap that has no room left, the inserted
// record's place among them. before holds the positions up to the gap in ascending order, after
// those from it on; with lowBound, the first of before stays where it is and bounds the new
// positions below, otherwise the window reached the table's start and has all the room it needs
// there (highBound and the last of after likewise). Gives one position per record renumbered and
// one for the inserted record, in order, or nothing when even the window has no room.
QVector<double> spread(const QVector<double> &before, bool lowBound, const QVector<double> &after,
                       bool highBound);

} // namespace OrderKeys
