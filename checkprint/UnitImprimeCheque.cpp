#include "checkprint/UnitImprimeCheque.h"

#include "checkprint/CheckPage.h"
#include "checkprint/CheckPreview.h"
#include "checkprint/MillimetreBox.h"
#include "checkprint/UnitAjustaPosicoes.h"
#include "platform/Application.h"
#include "platform/SaveLocation.h"
#include "reportengine/DocumentPages.h"
#include "reportengine/ReportOutput.h"
#include "reportengine/ReportPainter.h"
#include "storage/TableCursor.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

const QString WordsTooLong =
    QStringLiteral("O valor por extenso não cabe nas duas linhas do cheque.");
const QString NoPayee = QStringLiteral("Cheque acima de R$ 100,00 sem nominal.");

QString bankCodeText(int code)
{
    return QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0'));
}

} // namespace

TFrmImprimeCheque::TFrmImprimeCheque(QWidget *parent)
    : QDialog(parent), m_preview(new CheckPreview(this)), m_layoutLabel(new QLabel(this)),
      m_printerLabel(new QLabel(this)), m_notice(new QLabel(this)),
      m_offsetX(new MillimetreBox(-20, 20, this)), m_offsetY(new MillimetreBox(-20, 20, this)),
      m_print(new QPushButton(QStringLiteral("&Imprimir"), this)),
      m_printTest(new QPushButton(QStringLiteral("Imprimir &teste em papel comum"), this)),
      m_adjust(new QPushButton(QStringLiteral("&Ajustar posições…"), this))
{
    setWindowTitle(QStringLiteral("Corvala 1.0 Impressão de Cheque"));
    m_notice->setStyleSheet(QStringLiteral("color: darkred"));
    m_offsetX->setObjectName(QStringLiteral("deslocamentoHorizontal"));
    m_offsetY->setObjectName(QStringLiteral("deslocamentoVertical"));
    auto *close = new QPushButton(QStringLiteral("&Fechar"), this);
    for (QPushButton *button : {m_print, m_printTest, m_adjust, close})
        button->setAutoDefault(false);

    auto *offsets = new QGridLayout;
    const QList<QPair<QString, MillimetreBox *>> offsetRows = {
        {QStringLiteral("Deslocamento &horizontal:"), m_offsetX},
        {QStringLiteral("Deslocamento &vertical:"), m_offsetY}};
    for (int row = 0; row < offsetRows.size(); ++row) {
        auto *label = new QLabel(offsetRows.at(row).first, this);
        label->setBuddy(offsetRows.at(row).second);
        offsets->addWidget(label, row, 0);
        offsets->addWidget(offsetRows.at(row).second, row, 1);
    }
    auto *side = new QVBoxLayout;
    side->addWidget(m_layoutLabel);
    side->addWidget(m_printerLabel);
    side->addLayout(offsets);
    side->addWidget(m_notice);
    side->addStretch();
    for (QPushButton *button : {m_print, m_printTest, m_adjust, close})
        side->addWidget(button);
    auto *window = new QHBoxLayout(this);
    window->addWidget(m_preview, 1);
    window->addLayout(side);
    resize(900, 420);

    connect(m_print, &QPushButton::clicked, this, &TFrmImprimeCheque::printCheck);
    connect(m_printTest, &QPushButton::clicked, this, &TFrmImprimeCheque::printTest);
    connect(m_adjust, &QPushButton::clicked, this, &TFrmImprimeCheque::adjustPositions);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    for (MillimetreBox *box : {m_offsetX, m_offsetY})
        connect(box, &QDoubleSpinBox::valueChanged, this, &TFrmImprimeCheque::offsetChanged);
}

bool TFrmImprimeCheque::prepare(const TableCursor *checks)
{
    const bool noRecord = checks->isEmpty() && checks->state() != TableCursor::Insert;
    m_check = noRecord ? CheckData() : CheckData::fromRecord(checks);
    if (!m_check.hasAmount) {
        Application::instance()->showMessage(
            noRecord ? QStringLiteral("Não há cheque para imprimir.")
                     : QStringLiteral("O cheque não tem valor; nada foi impresso."));
        return false;
    }
    m_layouts.load();
    m_layout = m_layouts.layoutFor(m_check.bankCode);
    refresh();
    return true;
}

const ReportDocument &TFrmImprimeCheque::document() const
{
    return m_preview->document();
}

void TFrmImprimeCheque::refresh()
{
    const int code = m_check.bankCode;
    m_layoutLabel->setText(m_layouts.hasOwnLayout(code)
                               ? QStringLiteral("Leiaute: próprio do banco %1 (código %2)")
                                     .arg(m_check.bank, bankCodeText(code))
                               : QStringLiteral("Leiaute: padrão, para todos os bancos"));
    const QPrinter *printer = Application::instance()->printer();
    m_printerLabel->setText(
        printer->outputFormat() == QPrinter::PdfFormat
            ? printer->outputFileName().isEmpty()
                  ? QStringLiteral("Impressora: arquivo PDF, escolhido ao "
                                   "imprimir")
                  : QStringLiteral("Impressora: arquivo PDF %1")
                        .arg(QDir::toNativeSeparators(printer->outputFileName()))
        : printer->printerName().isEmpty()
            ? QStringLiteral("Impressora: nenhuma instalada")
            : QStringLiteral("Impressora: %1").arg(printer->printerName()));
    for (const auto &offset :
         {qMakePair(m_offsetX, m_layout.offset.x()), qMakePair(m_offsetY, m_layout.offset.y())}) {
        const QSignalBlocker quiet(offset.first);
        offset.first->setValue(offset.second);
    }
    QStringList notices;
    if (!CheckPage::words(m_check, m_layout).fits)
        notices << WordsTooLong;
    if (m_check.needsPayee())
        notices << NoPayee;
    m_notice->setText(notices.join(QLatin1Char('\n')));
    m_preview->setDocument(CheckPage::filled(m_check, m_layout));
}

void TFrmImprimeCheque::printCheck()
{
    if (!CheckPage::words(m_check, m_layout).fits) {
        Application::instance()->showMessage(
            WordsTooLong + QStringLiteral(" Diminua a fonte ou alargue as linhas em \"Ajustar "
                                          "posições…\"; nada foi impresso."));
        return;
    }
    if (m_check.needsPayee() &&
        !Application::instance()->askQuestion(
            NoPayee + QStringLiteral(" Pela lei, o cheque acima desse valor deve indicar o "
                                     "favorecido. Imprimir assim mesmo?")))
        return;
    print(CheckPage::filled(m_check, m_layout));
}

void TFrmImprimeCheque::printTest()
{
    print(CheckPage::test(m_layout));
}

void TFrmImprimeCheque::print(const ReportDocument &document)
{
    QPrinter *printer = Application::instance()->printer();
    const QString error = printer->outputFormat() == QPrinter::PdfFormat
                              ? printPdf(document, printer->outputFileName())
                              : printOn(document, printer);
    if (!error.isEmpty())
        Application::instance()->showError(error);
}

QString TFrmImprimeCheque::printOn(const ReportDocument &document, QPrinter *printer)
{
    // The check comes out on its own paper; the listings keep the paper of the printer setup.
    const QPageLayout chosen = printer->pageLayout();
    printer->setDocName(QStringLiteral("Cheque"));
    printer->setCopyCount(1);
    printer->setPrintRange(QPrinter::AllPages);
    const bool printed = ReportPainter::paint(document, printer);
    printer->setPageLayout(chosen);
    return printed ? QString()
                   : QStringLiteral("Não foi possível imprimir na impressora \"%1\".")
                         .arg(printer->printerName());
}

QString TFrmImprimeCheque::printPdf(const ReportDocument &document, QString fileName)
{
    // The printer setup's "Arquivo PDF" names no file: the user says where the check goes.
    if (fileName.isEmpty()) {
        QFileDialog dialog(this, QStringLiteral("Salvar em PDF"),
                           m_pdfFolder.isEmpty()
                               ? SaveLocation::folder()
                               : m_pdfFolder,
                           QStringLiteral("Arquivos PDF (*.pdf)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        dialog.selectFile(QStringLiteral("Cheque.pdf"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        fileName = dialog.selectedFiles().constFirst();
        m_pdfFolder = QFileInfo(fileName).absolutePath();
    }
    DocumentPages pages(document, QStringLiteral("Cheque"));
    const QString error = ReportOutput::savePdf(pages, fileName);
    return error.isEmpty() ? error
                           : QStringLiteral("Não foi possível imprimir o cheque: %1").arg(error);
}

void TFrmImprimeCheque::adjustPositions()
{
    auto *adjust =
        new TFrmAjustaPosicoes(m_check, m_layout, m_layouts.hasOwnLayout(m_check.bankCode), this);
    adjust->setAttribute(Qt::WA_DeleteOnClose);
    connect(adjust, &QDialog::accepted, this,
            [this, adjust] { keepLayout(adjust->layout(), adjust->ownLayout()); });
    adjust->open();
}

void TFrmImprimeCheque::offsetChanged()
{
    CheckLayout moved = m_layout;
    moved.offset = QPointF(m_offsetX->value(), m_offsetY->value());
    keepLayout(moved, m_layouts.hasOwnLayout(m_check.bankCode));
}

void TFrmImprimeCheque::keepLayout(const CheckLayout &layout, bool own)
{
    if (own) {
        m_layouts.setOwnLayout(m_check.bankCode, layout);
    } else {
        m_layouts.removeOwnLayout(m_check.bankCode);
        m_layouts.setCommonLayout(layout);
    }
    m_layouts.save();
    m_layout = layout;
    refresh();
}
