/*
 * Shows a report in a modal window, from which it can be printed or saved as PDF. run() resets the
 * application's printer for a new job and opens the window, whose constructor leaves the tool bar
 * disabled and queues countSome(). That step repeats through the event loop until the records are
 * counted; showCounted() then hands the pages to the view and enables the tool bar. From there the
 * view holds the current page: the buttons and the page number ask it to scroll, and its signal
 * comes back to pageShown(). The report and the printer are used through pointers and must outlive
 * the window.
 */
#include "reportengine/ReportPreview.h"

#include "platform/Application.h"
#include "platform/SaveLocation.h"
#include "reportengine/ReportOutput.h"
#include "reportengine/ReportPageView.h"
#include "reportengine/ReportPages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Time given to counting before the window gets its turn again, in milliseconds.
constexpr int CountingSlice = 40;
// The clock is looked at once per batch of this many records, so a slice can run over its time by
// one batch.
constexpr int RecordsPerCheck = 1000;

struct ZoomChoice
{
    const char *text;
    ReportPageView::Zoom zoom;
    double percent;
};

// The order here is the order in the zoom box, and zoomChosen() uses the box's index to find its
// entry. The first entry matches the zoom a new view starts with, so the box is right before
// anything is chosen. The percent of 0 in the fitted entries is not used by the view's scale.
const ZoomChoice ZoomChoices[] = {
    {QT_TRANSLATE_NOOP("ReportPreview", "Largura da página"), ReportPageView::Zoom::FitWidth, 0},
    {QT_TRANSLATE_NOOP("ReportPreview", "Página inteira"), ReportPageView::Zoom::WholePage, 0},
    {"50%", ReportPageView::Zoom::Percent, 50},
    {"75%", ReportPageView::Zoom::Percent, 75},
    {"100%", ReportPageView::Zoom::Percent, 100},
    {"150%", ReportPageView::Zoom::Percent, 150},
    {"200%", ReportPageView::Zoom::Percent, 200},
};

} // namespace

ReportPreview::ReportPreview(ReportPages *report, QPrinter *printer, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_report(report), m_printer(printer), m_toolBar(new QToolBar(this)),
      m_view(new ReportPageView(this)), m_progress(new QProgressBar(this))
{
    setObjectName(QStringLiteral("ReportPreview"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_first = addAction(QStringLiteral("first"), tr("Primeira"),
                        style()->standardIcon(QStyle::SP_MediaSkipBackward));
    m_previous = addAction(QStringLiteral("previous"), tr("Anterior"),
                           style()->standardIcon(QStyle::SP_MediaSeekBackward));
    m_pageNumber = new QSpinBox(this);
    m_pageNumber->setObjectName(QStringLiteral("pageNumber"));
    m_pageNumber->setAccessibleName(tr("Página"));
    // Without this, typing 12 would go to page 1 on the first key; now the number counts once the
    // typing is finished.
    m_pageNumber->setKeyboardTracking(false);
    m_toolBar->addWidget(m_pageNumber);
    m_pageCount = new QLabel(tr("de %1").arg(0), this);
    m_pageCount->setObjectName(QStringLiteral("pageCount"));
    m_pageCount->setContentsMargins(4, 0, 4, 0);
    m_toolBar->addWidget(m_pageCount);
    m_next = addAction(QStringLiteral("next"), tr("Próxima"),
                       style()->standardIcon(QStyle::SP_MediaSeekForward));
    m_last = addAction(QStringLiteral("last"), tr("Última"),
                       style()->standardIcon(QStyle::SP_MediaSkipForward));
    m_toolBar->addSeparator();
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("zoom"));
    m_zoom->setAccessibleName(tr("Zoom"));
    for (const ZoomChoice &choice : ZoomChoices)
        m_zoom->addItem(tr(choice.text));
    m_toolBar->addWidget(m_zoom);
    m_toolBar->addSeparator();
    // The printer of the main window's tool bar.
    m_print = addAction(QStringLiteral("print"), tr("Imprimir..."),
                        QIcon(QStringLiteral(":/images/impressora.png")));
    m_pdf = addAction(QStringLiteral("pdf"), tr("Salvar em PDF..."),
                      style()->standardIcon(QStyle::SP_DialogSaveButton));
    // The keys users press in a preview.
    m_print->setShortcut(QKeySequence::Print);
    m_pdf->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // Printing and saving are named beside their icons; the paging arrows speak for themselves.
    for (QAction *named : {m_print, m_pdf})
        qobject_cast<QToolButton *>(m_toolBar->widgetForAction(named))
            ->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->addSeparator();
    QAction *close = addAction(QStringLiteral("close"), tr("Fechar"),
                               style()->standardIcon(QStyle::SP_DialogCloseButton));

    m_progress->setFormat(tr("Preparando as páginas... %p%"));
    // A range from 0 to 0 would turn the bar into a busy indicator, so a report without records
    // gets a range of 1.
    m_progress->setRange(0, std::max(1, m_report->recordCount()));
    m_progress->setValue(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_progress);
    layout->addWidget(m_view, 1);

    connect(m_first, &QAction::triggered, this, [this] { m_view->showPage(0); });
    connect(m_previous, &QAction::triggered, this,
            [this] { m_view->showPage(m_view->currentPage() - 1); });
    connect(m_next, &QAction::triggered, this,
            [this] { m_view->showPage(m_view->currentPage() + 1); });
    connect(m_last, &QAction::triggered, this,
            [this] { m_view->showPage(m_view->pageCount() - 1); });
    connect(m_pageNumber, &QSpinBox::valueChanged, this, &ReportPreview::goToTypedPage);
    // This signal comes from the user's choice and not from an index set in code.
    connect(m_zoom, &QComboBox::activated, this, &ReportPreview::zoomChosen);
    connect(m_view, &ReportPageView::currentPageChanged, this, &ReportPreview::pageShown);
    connect(m_print, &QAction::triggered, this, &ReportPreview::print);
    connect(m_pdf, &QAction::triggered, this, &ReportPreview::savePdf);
    connect(close, &QAction::triggered, this, &QDialog::reject);

    // Paging, printing and saving need the page count, which the view and the spin box get in
    // showCounted(). The window's own close button works in the meantime.
    m_toolBar->setEnabled(false);
    m_view->setFocus();
    // The first slice runs from the event loop, so the constructor returns without waiting for it.
    // As the call is bound to this window, it is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, &ReportPreview::countSome);
}

void ReportPreview::run(ReportPages *report)
{
    // Each report starts as one copy of every page, on the paper chosen in the printer setup.
    QPrinter *printer = Application::instance()->printer();
    printer->setDocName(report->title());
    printer->setCopyCount(1);
    printer->setDuplex(QPrinter::DuplexNone);
    printer->setPrintRange(QPrinter::AllPages);
    printer->setPaperSource(QPrinter::Auto);
    // In front of the window it was asked from: the main window or a maintenance window.
    QWidget *owner = QApplication::activeWindow();
    // The window lives on the stack and exec() returns when it is closed, so the report is needed
    // no longer than this call. Without an active window, the main form is the parent.
    ReportPreview preview(report, printer, owner ? owner : Application::instance()->mainForm());
    preview.setWindowTitle(report->title());
    preview.setWindowState(Qt::WindowMaximized);
    preview.exec();
}

// The text serves as the tool tip too, since the tool bar shows most actions by their icon alone.
// The tool bar owns the new action.
QAction *ReportPreview::addAction(const QString &name, const QString &text, const QIcon &icon)
{
    QAction *action = m_toolBar->addAction(icon, text);
    action->setObjectName(name);
    action->setToolTip(text);
    return action;
}

// Asks the view and not the report, so it turns true when showCounted() has handed over at least
// one page, not already when the last record is read.
bool ReportPreview::isCounted() const
{
    return m_view->pageCount() > 0;
}

void ReportPreview::countSome()
{
    QElapsedTimer slice;
    slice.start();
    // A report that is counted already skips the loop and is shown in this same turn. With 2500
    // records, three batches are enough, spread over as many turns as the time requires.
    while (!m_report->isCounted() && slice.elapsed() < CountingSlice)
        m_report->count(RecordsPerCheck);
    m_progress->setValue(m_report->countedRecords());
    if (m_report->isCounted())
        showCounted();
    else
        QTimer::singleShot(0, this, &ReportPreview::countSome);
}

void ReportPreview::showCounted()
{
    m_progress->hide();
    const int pages = m_report->pageCount();
    // Raising the minimum moves the box from 0 to 1 and so calls goToTypedPage(). The view has no
    // pages yet and ignores it. The range must be set before the view announces a page, or a high
    // number would be cut to the old maximum.
    m_pageNumber->setRange(1, pages);
    m_pageCount->setText(tr("de %1").arg(pages));
    m_view->setPages(m_report->pageLayout(), pages,
                     [this](int index) { return m_report->page(index); });
    m_toolBar->setEnabled(true);
    // The view announces its first page by itself; this call also covers a view without pages,
    // where the index is -1 and the four paging buttons are turned off.
    pageShown(m_view->currentPage());
    // Comes last, so that whoever listens finds the pages in the view and the tool bar enabled.
    emit counted();
}

void ReportPreview::pageShown(int index)
{
    // Setting the number would otherwise call goToTypedPage(), which scrolls that page to the top:
    // a user scrolling through the middle of a page would be thrown back to its beginning.
    const QSignalBlocker blocker(m_pageNumber);
    m_pageNumber->setValue(index + 1);
    // With 5 pages last is 4: index 2 leaves all four buttons on, index 4 turns off the next and
    // last ones.
    const int last = m_view->pageCount() - 1;
    m_first->setEnabled(index > 0);
    m_previous->setEnabled(index > 0);
    m_next->setEnabled(index < last);
    m_last->setEnabled(index < last);
}

void ReportPreview::goToTypedPage()
{
    // The box counts from 1 and the view from 0, so a typed 3 asks for index 2. The view's signal
    // then brings the buttons up to date through pageShown().
    m_view->showPage(m_pageNumber->value() - 1);
}

void ReportPreview::zoomChosen(int index)
{
    const ZoomChoice &choice = ZoomChoices[index];
    m_view->setZoom(choice.zoom, choice.percent);
}

QString ReportPreview::pdfFileOffered() const
{
    // Used by print() and savePdf() alike, so the name they offer is formed in one place.
    return SaveLocation::file(m_report->title(), QStringLiteral("pdf"));
}

void ReportPreview::print()
{
    // The printer setup's "Arquivo PDF" names no file: the print dialog offers the report's name,
    // and the file chosen serves this job only, so the next report and the check offer their own.
    const bool fileForThisJob =
        m_printer->outputFormat() == QPrinter::PdfFormat && m_printer->outputFileName().isEmpty();
    if (fileForThisJob)
        m_printer->setOutputFileName(pdfFileOffered());
    // The dialog works on the shared printer itself, so the range, copies and paper chosen there
    // are what ReportOutput::print() reads afterwards.
    QPrintDialog dialog(m_printer, this);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintCurrentPage);
    dialog.setMinMax(1, m_report->pageCount());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // A cancelled dialog leaves the error empty and so shows no message. The current page counts
    // from 0 and matters just for a current-page job.
    const QString error =
        accepted ? ReportOutput::print(*m_report, m_printer, m_view->currentPage()) : QString();
    // Done after a cancelled dialog too, as the offered name was set before it opened. If the user
    // changed to a real printer in the dialog, the format is no longer PDF and that choice is left
    // alone.
    if (fileForThisJob && m_printer->outputFormat() == QPrinter::PdfFormat) {
        m_printer->setOutputFileName(QString());
        // An empty file name switches the printer back to its native format, so PDF has to be set
        // again, and after the name.
        m_printer->setOutputFormat(QPrinter::PdfFormat);
    }
    if (!error.isEmpty())
        Application::instance()->showError(
            tr("Não foi possível imprimir o relatório: %1").arg(error));
}

// Takes nothing but the paper size from the printer: its page range, page order and copies do not
// apply, and each page is written once, from the first to the last.
void ReportPreview::savePdf()
{
    const QFileInfo offered(pdfFileOffered());
    QFileDialog dialog(this, tr("Salvar em PDF"), offered.absolutePath(),
                       tr("Arquivos PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an ending gets this one, so contas becomes contas.pdf.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(offered.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // On the paper of the printer setup, as a print of it would be.
    const QString error = ReportOutput::savePdf(*m_report, dialog.selectedFiles().constFirst(),
                                                m_printer->pageLayout().pageSize());
    if (!error.isEmpty())
        Application::instance()->showError(
            tr("Não foi possível salvar o relatório em PDF: %1").arg(error));
}
