#include "ReportOutput.h"

#include "ReportPages.h"
#include "ReportPainter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <numeric>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ReportOutput", text);
}

QString cannotWrite(const QFile &file)
{
    return tr("não foi possível gravar o arquivo %1: %2.")
        .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
}

// Opens the file for writing, to learn why it cannot be written before anything is painted.
QString fileError(QFile *file)
{
    return file->open(QIODevice::WriteOnly) ? QString() : cannotWrite(*file);
}

} // namespace

QList<int> ReportOutput::printedPages(const QPrinter &printer, int pageCount, int currentPage)
{
    QList<int> range;
    if (printer.printRange() == QPrinter::CurrentPage) {
        if (currentPage >= 0 && currentPage < pageCount)
            range << currentPage;
    } else {
        int from = 1;
        int to = pageCount;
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
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        QFile file(printer->outputFileName());
        const QString error = fileError(&file);
        if (!error.isEmpty())
            return error;
    }
    const QList<int> pages = printedPages(*printer, report.pageCount(), currentPage);
    if (pages.isEmpty())
        return tr("nenhuma página do relatório está no intervalo escolhido.");

    const QPageLayout chosen = printer->pageLayout();
    const QPageLayout own = report.pageLayout();
    printer->setPageLayout(QPageLayout(chosen.pageSize(), own.orientation(),
                                       own.margins(QPageLayout::Millimeter),
                                       QPageLayout::Millimeter));
    const bool painted = ReportPainter::paint(report, pages, printer);
    printer->setPageLayout(chosen);
    if (!painted)
        return tr("a impressora %1 não aceitou o trabalho.").arg(printer->printerName());
    if (printer->printerState() == QPrinter::Error || printer->printerState() == QPrinter::Aborted)
        return tr("a impressora %1 informou um erro.").arg(printer->printerName());
    return QString();
}

QString ReportOutput::savePdf(ReportPages &report, const QString &fileName)
{
    QFile file(fileName);
    const QString error = fileError(&file);
    if (!error.isEmpty())
        return error;
    bool painted = false;
    {
        QPdfWriter writer(&file);
        writer.setTitle(report.title());
        writer.setPageLayout(report.pageLayout());
        QList<int> pages(report.pageCount());
        std::iota(pages.begin(), pages.end(), 0);
        painted = ReportPainter::paint(report, pages, &writer);
    }
    file.close();
    if (!painted || file.error() != QFileDevice::NoError)
        return cannotWrite(file);
    return QString();
}
