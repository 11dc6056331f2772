#pragma once

#include <QList>
#include <QPageSize>
#include <QString>

class QPrinter;
class ReportPages;

// Sends a report's pages to a printer or into a PDF file. Each returns why it failed, or the
// empty text when the pages went out.
class ReportOutput
{
public:
    // Prints the printer's page range (currentPage, from 0, for a current-page job), in its page
    // order, with as many copies as it asks for. The report keeps its margins and orientation on
    // the paper chosen for the printer, and the printer's own page setup is left as it was.
    static QString print(ReportPages &report, QPrinter *printer, int currentPage);
    // Writes every page into a PDF file, on the given paper as a print on it would be (margins
    // and orientation the report's own), or on the report's own paper when none is given.
    static QString savePdf(ReportPages &report, const QString &fileName,
                           const QPageSize &paper = QPageSize());
    // The page numbers (from 0) a print job on printer sends, in order, copies included where
    // the printer does not make them itself.
    static QList<int> printedPages(const QPrinter &printer, int pageCount, int currentPage);
};
