/*
 * One generated page of a report, held as its items.
 */
#pragma once

#include "ReportItem.h"

#include <QList>

struct ReportPage
{
    QList<ReportItem> items;
};
