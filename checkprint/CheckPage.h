#pragma once

#include "checkprint/CheckData.h"
#include "checkprint/CheckLayout.h"
#include "reportengine/ReportDocument.h"

// A check as a page of the report engine, so that the preview, the printer and a PDF all draw it
// with the same painter and every position stays exact at any resolution. The page is the check
// itself (175 x 80 mm) or an A4 sheet with the check at its place, as the layout says, and the
// layout's offset moves everything on it alike.
class CheckPage
{
public:
    static constexpr double Width = CheckLayout::CheckWidth; // millimetres
    static constexpr double Height = CheckLayout::CheckHeight;
    static constexpr double StripHeight = 16; // the magnetic characters' strip at the bottom
    // A text too wide for its box is printed smaller, down to this size in points.
    static constexpr double SmallestFont = 7;

    // The amount in words as written on the check, "(...)", broken at a space over the two words
    // lines, at the largest size down to SmallestFont at which it fits them; fits is false when
    // it does not fit even then.
    struct Words
    {
        QString first;
        QString second;
        double firstSize = 0;
        double secondSize = 0;
        bool fits = true;
    };
    static Words words(const CheckData &check, const CheckLayout &layout);

    // Why the check cannot be printed as it is: one sentence for each field whose text does not
    // fit its box even at SmallestFont, or that the layout puts past the edge of the paper.
    static QStringList problems(const CheckData &check, const CheckLayout &layout);

    // The texts that fill in the bank's form, and nothing else: no frame, no guide lines. An empty
    // field prints nothing; the words lines and the payee end with a run of "*". A text that does
    // not fit its box is cut at the box.
    static ReportDocument filled(const CheckData &check, const CheckLayout &layout);
    // The test sheet for plain paper: the check's outline and magnetic strip, each field's box and
    // name, and a millimetre ruler along the top and left edges.
    static ReportDocument test(const CheckLayout &layout);
};
