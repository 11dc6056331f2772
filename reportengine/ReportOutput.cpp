/*
 * Turns a choice of report pages into a print job or a PDF file and hands back the reason for a
 * failure as text. Both ways end in ReportPainter::paint, which takes a list of page numbers
 * counted from 0. A PDF goes through writePdf, which owns the file and checks it for errors, while
 * the function passed in sets the page layout and paints. onPaper gives a print and a saved file
 * the same page setup for the same paper.
 */
#include "reportengine/ReportOutput.h"

#include "reportengine/ReportPages.h"
#include "reportengine/ReportPainter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <functional>
#include <numeric>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ReportOutput", text);
}

QString cannotWrite(const QFile &file)
{
    // Both values go in with one arg call, so a file name that itself contains %2 is not filled in
    // a second time.
    return tr("não foi possível gravar o arquivo %1: %2.")
        .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
}

// Lets paint draw into a PDF file of that title. The file is opened first, to learn why it cannot
// be written before anything is painted, and every write is checked, so that a disk that fills
// up on the way is reported too.
QString writePdf(const QString &fileName, const QString &title,
                 const std::function<bool(QPdfWriter *)> &paint)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return cannotWrite(file);
    bool painted = false;
    {
        // The writer is gone before the file is flushed and asked for errors, so what it writes on
        // its way out is checked too.
        QPdfWriter writer(&file);
        writer.setTitle(title);
        painted = paint(&writer);
    }
    // Closing forgets an earlier failed write, so the file is asked before.
    const bool written = painted && file.flush() && file.error() == QFileDevice::NoError;
    const QString error = written ? QString() : cannotWrite(file);
    file.close();
    // Closing can fail by itself after a good flush. It is looked at only when nothing failed
    // before, so the first reason found is the one returned.
    if (written && file.error() != QFileDevice::NoError)
        return cannotWrite(file);
    return error;
}

// The report's margins and orientation on the paper.
QPageLayout onPaper(const ReportPages &report, const QPageSize &paper)
{
    const QPageLayout own = report.pageLayout();
    return QPageLayout(paper, own.orientation(), own.margins(QPageLayout::Millimeter),
                       QPageLayout::Millimeter);
}

} // namespace

// Orders the range first and multiplies it for copies afterwards. Pages 1 to 3 in two copies give
// 0,1,2,0,1,2 collated and 0,0,1,1,2,2 otherwise; with the last page first, collated copies give
// 2,1,0,2,1,0.
QList<int> ReportOutput::printedPages(const QPrinter &printer, int pageCount, int currentPage)
{
    QList<int> range;
    if (printer.printRange() == QPrinter::CurrentPage) {
        if (currentPage >= 0 && currentPage < pageCount)
            range << currentPage;
    } else {
        int from = 1;
        int to = pageCount;
        // The printer counts pages from 1, and 0 means not set. Of 5 pages, a range from 2 to 9
        // ends at 5 and gives 1,2,3,4; a range that starts past the end gives an empty list, which
        // print() reports.
        if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            from = printer.fromPage();
            to = std::min(pageCount, printer.toPage() > 0 ? printer.toPage() : pageCount);
        }
        for (int page = from; page <= to; ++page)
            range << page - 1;
    }
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(range.begin(), range.end());

    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QList<int> pages;
    if (printer.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy)
            pages << range;
    } else {
        for (int page : range)
            pages << QList<int>(copies, page);
    }
    return pages;
}

QString ReportOutput::print(ReportPages &report, QPrinter *printer, int currentPage)
{
    const QList<int> pages = printedPages(*printer, report.pageCount(), currentPage);
    if (pages.isEmpty())
        return tr("nenhuma página do relatório está no intervalo escolhido.");

    const QPageLayout chosen = printer->pageLayout();
    const QPageLayout layout = onPaper(report, chosen.pageSize());
    // Printing into a PDF file writes it as saving does, where a failed write is seen.
    if (printer->outputFormat() == QPrinter::PdfFormat)
        return writePdf(printer->outputFileName(), printer->docName(), [&](QPdfWriter *writer) {
            // Set before paint begins its painter, so that the first page has this layout already.
            writer->setPageLayout(layout);
            return ReportPainter::paint(report, pages, writer);
        });
    printer->setPageLayout(layout);
    const bool painted = ReportPainter::paint(report, pages, printer);
    printer->setPageLayout(chosen);
    if (!painted)
        return tr("a impressora %1 não aceitou o trabalho.").arg(printer->printerName());
    // Painting can end well although the printer reports a failed or aborted job, so its state is
    // asked as well.
    if (printer->printerState() == QPrinter::Error || printer->printerState() == QPrinter::Aborted)
        return tr("a impressora %1 informou um erro.").arg(printer->printerName());
    return QString();
}

QString ReportOutput::savePdf(ReportPages &report, const QString &fileName, const QPageSize &paper)
{
    QList<int> pages(report.pageCount());
    std::iota(pages.begin(), pages.end(), 0);
    const QPageLayout layout = paper.isValid() ? onPaper(report, paper) : report.pageLayout();
    return writePdf(fileName, report.title(), [&](QPdfWriter *writer) {
        writer->setPageLayout(layout);
        return ReportPainter::paint(report, pages, writer);
    });
}
