/*
 * Lets the user pick a printer or a PDF file, and a paper, for a QPrinter owned elsewhere. Both
 * boxes are refilled at each showing, and a change of printer refills the papers through
 * fillPapers. The QPrinter is read while the boxes are filled and written only in accept().
 */
#include "shell/PrinterSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// The papers offered for a PDF file, which has no printer to ask.
const QList<QPageSize::PageSizeId> pdfPapers = {QPageSize::A4,    QPageSize::Letter,
                                                QPageSize::Legal, QPageSize::A5,
                                                QPageSize::A3,    QPageSize::Executive};

} // namespace

PrinterSetupDialog::PrinterSetupDialog(QPrinter *printer, QWidget *parent)
    : QDialog(parent), m_printer(printer), m_printers(new QComboBox(this)),
      m_papers(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Configurar Impressora"));
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Impressora:"), m_printers);
    form->addRow(QStringLiteral("&Papel:"), m_papers);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    m_printers->setMinimumContentsLength(30);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_printers, &QComboBox::currentIndexChanged, this, &PrinterSetupDialog::fillPapers);
}

void PrinterSetupDialog::showEvent(QShowEvent *event)
{
    // The printers are asked for again each time: one may have been added since.
    const QSignalBlocker blocker(m_printers);
    m_printers->clear();
    for (const QString &name : QPrinterInfo::availablePrinterNames())
        m_printers->addItem(name, name);
    // Without a name: printing goes into a PDF file.
    m_printers->addItem(QStringLiteral("Arquivo PDF"), QString());
    // The PDF entry was added last, hence count() - 1. For a printer that is no longer installed
    // findData gives -1, which qMax turns into the first entry.
    m_printers->setCurrentIndex(m_printer->outputFormat() == QPrinter::PdfFormat
                                    ? m_printers->count() - 1
                                    : qMax(0, m_printers->findData(m_printer->printerName())));
    // With the box empty, fillPapers takes the QPrinter's own page size as the chosen one, not
    // what an earlier, cancelled showing left behind. It is called by hand because the blocker
    // holds back the signal that would call it.
    m_papers->clear();
    fillPapers();
    QDialog::showEvent(event);
}

void PrinterSetupDialog::fillPapers()
{
    const QString printerName = m_printers->currentData().toString();
    QList<QPageSize> papers;
    if (printerName.isEmpty()) {
        for (QPageSize::PageSizeId id : pdfPapers)
            papers << QPageSize(id);
    } else {
        papers = QPrinterInfo::printerInfo(printerName).supportedPageSizes();
    }
    // The paper chosen stays chosen where the new printer has it too.
    const QPageSize chosen = m_papers->count() > 0 ? m_papers->currentData().value<QPageSize>()
                                                   : m_printer->pageLayout().pageSize();
    // The chosen paper had to be copied out before this, as clearing drops the item data it comes
    // from.
    m_papers->clear();
    for (const QPageSize &paper : papers) {
        m_papers->addItem(paper.name(), QVariant::fromValue(paper));
        // If no paper is equivalent, the first one stays selected: QComboBox selects the first
        // item added to an empty box.
        if (paper.isEquivalentTo(chosen))
            m_papers->setCurrentIndex(m_papers->count() - 1);
    }
}

void PrinterSetupDialog::accept()
{
    const QString printerName = m_printers->currentData().toString();
    if (printerName.isEmpty()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
    } else {
        m_printer->setOutputFormat(QPrinter::NativeFormat);
        m_printer->setPrinterName(printerName);
    }
    // A printer that reports no papers leaves the box empty with index -1, and the page size is
    // then left as it was.
    if (m_papers->currentIndex() >= 0)
        m_printer->setPageSize(m_papers->currentData().value<QPageSize>());
    QDialog::accept();
}
