#pragma once

#include "reports/ListingLayout.h"

// The issued-check and received-check listings: the same columns and summary band, with the
// heading and the footer's place set by each.
class CheckListing
{
public:
    static ListingDefinition definition(const QString &heading, double headingLeft,
                                        double headingWidth, double footerLeft);
};
