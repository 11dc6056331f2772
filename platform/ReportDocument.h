#pragma once

#include "ReportPage.h"

#include <QList>
#include <QPageLayout>

// The generated pages of a report, ready to be painted on any paged device.
struct ReportDocument
{
    QPageLayout page;
    QList<ReportPage> pages;
};
