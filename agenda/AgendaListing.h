#pragma once

#include "agenda/CheckAgenda.h"
#include "reportengine/ReportDocument.h"

// The agenda printed as a listing in the style of the other listings: their title band with the
// heading "Agenda de Cheques" and the period under it, a column header band on every page, the
// agenda's lines, and the footer line after the last one.
class AgendaListing
{
public:
    static QString title();
    static ReportDocument document(const CheckAgenda &agenda, const CheckAgenda::Filter &filter,
                                   const QDate &today);
    // Shows the pages in the print preview, from which they are printed on the current printer.
    static void preview(const ReportDocument &document);
};
