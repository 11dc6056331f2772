#pragma once

#include "ReportBand.h"

#include <QPageLayout>
#include <QString>

// A report as data: its title, its page setup and its bands. The title band is printed once at
// the top of the first page, the column header band at the top of every page, the detail band
// once per record and the summary band once after the last record.
struct ReportLayout
{
    QString title;
    QPageLayout page;
    ReportBand titleBand;
    ReportBand columnHeader;
    ReportBand detail;
    ReportBand summary;
};
