#pragma once

#include <QtGlobal>

// The one rounding of amounts of money, shared by what is typed, shown, written out in words and
// totalled, so that a check's figures, its words and a listing's total always agree.
namespace Money {

// The amount rounded to whole cents, half away from zero, on its shortest decimal text (the
// shortest text that reads back as the same double): 1,005 gives 1,01 and 0,015 gives 0,02 although
// their binary values lie just below. Amounts too large to carry cents, and values that are not
// numbers, come back unchanged.
double rounded(double amount);

// The rounded amount in whole cents, for sums that must not drift; for amounts below 10^15.
qint64 cents(double amount);

} // namespace Money
