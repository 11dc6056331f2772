/*
 * Shows one check from a table record, lets the user shift or recalibrate it, and prints it on the
 * printer or into a PDF. prepare() comes first, and the window is of use only when it returns
 * true: it reads the record into m_check and picks m_layout for the check's bank. Actions that
 * change either one end in refresh(), which brings the labels, notices and preview into line. Both
 * print buttons meet in print(), which chooses between printer and PDF; a changed layout goes
 * through keepLayout(), which saves it.
 */
#include "checkprint/UnitImprimeCheque.h"

#include "checkprint/CheckPage.h"
#include "checkprint/CheckPreview.h"
#include "checkprint/MillimetreBox.h"
#include "checkprint/UnitAjustaPosicoes.h"
#include "core/Product.h"
#include "core/ValorPorExtenso.h"
#include "format/FieldFormat.h"
#include "platform/Application.h"
#include "platform/SaveLocation.h"
#include "reportengine/DocumentPages.h"
#include "reportengine/ReportOutput.h"
#include "reportengine/ReportPainter.h"
#include "storage/TableCursor.h"
#include "storage/TableDefinition.h"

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

const QString NoPayee = QStringLiteral("Cheque acima de R$ 100,00 sem nominal.");
const QString NotPrintable = QStringLiteral("O valor do cheque deve ser maior que zero e de no "
                                            "máximo R$ 999.999,99; nada pode ser impresso.");

QString bankCodeText(int code)
{
    return QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0'));
}

} // namespace

TFrmImprimeCheque::TFrmImprimeCheque(QWidget *parent)
    : QDialog(parent), m_preview(new CheckPreview(this)), m_layoutLabel(new QLabel(this)),
      m_printerLabel(new QLabel(this)), m_notice(new QLabel(this)), m_wordsNotice(new QLabel(this)),
      m_useComputedWords(
          new QPushButton(QStringLiteral("Usar o valor por extenso calculado"), this)),
      m_offsetX(new MillimetreBox(CheckLayout::OffsetRange, this)),
      m_offsetY(new MillimetreBox(CheckLayout::OffsetRange, this)),
      m_print(new QPushButton(QStringLiteral("&Imprimir"), this)),
      m_printTest(new QPushButton(QStringLiteral("Imprimir &teste em papel comum"), this)),
      m_adjust(new QPushButton(QStringLiteral("&Ajustar posições…"), this))
{
    setWindowTitle(Product::caption(QStringLiteral("Impressão de Cheque")));
    for (QLabel *notice : {m_notice, m_wordsNotice}) {
        notice->setStyleSheet(QStringLiteral("color: darkred"));
        notice->setWordWrap(true);
    }
    m_wordsNotice->setObjectName(QStringLiteral("avisoExtenso"));
    // The notice quotes the recorded words; as plain text, anything in them that looks like markup
    // is shown as it stands.
    m_wordsNotice->setTextFormat(Qt::PlainText);
    m_layoutLabel->setWordWrap(true);
    m_printerLabel->setWordWrap(true);
    m_offsetX->setObjectName(QStringLiteral("deslocamentoHorizontal"));
    m_offsetY->setObjectName(QStringLiteral("deslocamentoVertical"));
    auto *close = new QPushButton(QStringLiteral("&Fechar"), this);
    // In a dialog Enter presses an auto-default button, so without this Enter in an offset box
    // could start a printing.
    for (QPushButton *button : {m_useComputedWords, m_print, m_printTest, m_adjust, close})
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
    auto *wordsRow = new QHBoxLayout;
    wordsRow->addWidget(m_wordsNotice, 1);
    wordsRow->addWidget(m_useComputedWords, 0, Qt::AlignTop);
    auto *check = new QVBoxLayout;
    check->addLayout(wordsRow);
    check->addWidget(m_preview, 1);
    auto *window = new QHBoxLayout(this);
    window->addLayout(check, 1);
    window->addLayout(side);
    resize(900, 420);

    connect(m_useComputedWords, &QPushButton::clicked, this, &TFrmImprimeCheque::useComputedWords);
    connect(m_print, &QPushButton::clicked, this, &TFrmImprimeCheque::printCheck);
    connect(m_printTest, &QPushButton::clicked, this, &TFrmImprimeCheque::printTest);
    connect(m_adjust, &QPushButton::clicked, this, &TFrmImprimeCheque::adjustPositions);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    for (MillimetreBox *box : {m_offsetX, m_offsetY})
        connect(box, &QDoubleSpinBox::valueChanged, this, &TFrmImprimeCheque::offsetChanged);
}

// Returns false, after telling the user why, when there is no check or it has no amount. The
// cursor is kept for useComputedWords, so it must outlive the use of this window.
bool TFrmImprimeCheque::prepare(TableCursor *checks)
{
    // A record still being inserted counts as a check even while the table is empty.
    const bool noRecord = checks->isEmpty() && checks->state() != TableCursor::Insert;
    m_checks = noRecord ? nullptr : checks;
    readCheck();
    // An amount that is there but cannot be printed passes: the window opens with a notice, and
    // printCheck refuses.
    if (!m_check.hasAmount) {
        Application::instance()->showMessage(
            noRecord ? QStringLiteral("Não há cheque para imprimir.")
                     : QStringLiteral("O cheque não tem valor; nada foi impresso."));
        return false;
    }
    QString error;
    // A failed load is reported but does not stop the window; layoutFor then chooses from what
    // m_layouts holds.
    if (!m_layouts.load(&error))
        Application::instance()->showError(error);
    m_layout = m_layouts.layoutFor(m_check.bankCode);
    refresh();
    return true;
}

void TFrmImprimeCheque::readCheck()
{
    m_check = m_checks ? CheckData::fromRecord(m_checks) : CheckData();
    // Empty when the amount cannot be printed or yields no words. It is worked out at each reading
    // of the record, or wordsDiffer would compare with the words of an older amount.
    m_computedWords =
        m_check.amountPrintable() ? ValorPorExtenso(m_check.amount).value_or(QString()) : QString();
}

bool TFrmImprimeCheque::wordsDiffer() const
{
    // The first test is needed because m_computedWords is empty for an unprintable amount, and any
    // recorded words would then count as different. The comparison is exact: a capital or one
    // extra space is enough.
    return m_check.amountPrintable() && m_check.words != m_computedWords;
}

// The one place that writes into the record: the words through the cursor's guarded post, which
// says itself why a write fails. An edit this started and could not write is abandoned; one the
// user had open stays as it was. The record is then read again.
void TFrmImprimeCheque::useComputedWords()
{
    // Noted before edit() changes the state, since only an edit started here may be cancelled.
    const bool started = m_checks->state() == TableCursor::Browse;
    const bool written = m_checks->edit() &&
                         m_checks->setValue(FieldName::ValorExtenso, m_computedWords) &&
                         m_checks->post();
    if (!written && started && m_checks->state() != TableCursor::Browse)
        m_checks->cancel();
    readCheck();
    refresh();
}

const ReportDocument &TFrmImprimeCheque::document() const
{
    return m_preview->document();
}

// Works from m_check, m_layout, m_layouts and the application's printer without reading the
// record, so whoever changes one of them must call this afterwards.
void TFrmImprimeCheque::refresh()
{
    const int code = m_check.bankCode;
    m_layoutLabel->setText(m_layouts.hasOwnLayout(code)
                               ? QStringLiteral("Leiaute: próprio do banco %1 (código %2)")
                                     .arg(m_check.bank, bankCodeText(code))
                               : QStringLiteral("Leiaute: padrão, para todos os bancos"));
    const QPrinter *printer = Application::instance()->printer();
    // The output format is asked before the printer's name, as a PDF goes to a file; an empty file
    // name means printPdf will ask for one.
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
        // A box is set only when it shows another value: setting it rewrites its text, which would
        // undo what is being typed there ("1," of "1,5").
        if (offset.first->value() == offset.second)
            continue;
        // Without this the first box set would call offsetChanged while the other still shows its
        // old value: going from 0 and 0 to 1.5 and 2, the layout would be saved with 1.5 and 0.
        const QSignalBlocker quiet(offset.first);
        offset.first->setValue(offset.second);
    }
    QStringList notices;
    if (!m_check.amountPrintable())
        notices << NotPrintable;
    notices << CheckPage::problems(m_check, m_layout);
    if (m_check.needsPayee())
        notices << NoPayee;
    m_notice->setText(notices.join(QLatin1Char('\n')));
    const bool differ = wordsDiffer();
    m_wordsNotice->setVisible(differ);
    m_useComputedWords->setVisible(differ);
    if (differ) {
        const auto shown = [](const QString &words) {
            return words.isEmpty() ? QStringLiteral("(vazio)")
                                   : QLatin1Char('(') + words + QLatin1Char(')');
        };
        // The three texts go in with one arg() call, so a "%3" inside the recorded words is not
        // taken for a place to fill.
        m_wordsNotice->setText(
            QStringLiteral("O valor por extenso gravado difere do valor do cheque (R$ %1).\n"
                           "Gravado: %2\nCalculado: %3")
                .arg(FieldFormat::amountText(m_check.amount), shown(m_check.words),
                     shown(m_computedWords)));
    }
    m_preview->setDocument(CheckPage::filled(m_check, m_layout));
}

// The tests run from refusals to questions: an unprintable amount or a text that does not fit ends
// the printing, while differing words and a missing payee only need the user's consent.
void TFrmImprimeCheque::printCheck()
{
    if (!m_check.amountPrintable()) {
        Application::instance()->showMessage(NotPrintable);
        return;
    }
    const QStringList problems = CheckPage::problems(m_check, m_layout);
    if (!problems.isEmpty()) {
        Application::instance()->showMessage(
            problems.join(QLatin1Char('\n')) +
            QStringLiteral("\nDiminua a fonte ou mude as posições em \"Ajustar posições…\"; "
                           "nada foi impresso."));
        return;
    }
    if (wordsDiffer() &&
        !Application::instance()->askQuestion(
            QStringLiteral("O valor por extenso gravado difere do valor do cheque (R$ %1), e pela "
                           "lei vale o valor por extenso. Imprimir o cheque assim mesmo?")
                .arg(FieldFormat::amountText(m_check.amount)),
            Application::Default::No))
        return;
    if (m_check.needsPayee() &&
        !Application::instance()->askQuestion(
            NoPayee + QStringLiteral(" Pela lei, o cheque acima desse valor deve indicar o "
                                     "favorecido. Imprimir assim mesmo?")))
        return;
    print(CheckPage::filled(m_check, m_layout));
}

// Needs none of printCheck's tests: the sheet is drawn from the layout alone.
void TFrmImprimeCheque::printTest()
{
    print(CheckPage::test(m_layout));
}

void TFrmImprimeCheque::print(const ReportDocument &document)
{
    QPrinter *printer = Application::instance()->printer();
    // Both ways return an empty text for success; printPdf also does when the user cancels its
    // file dialog, so that shows no error.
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
    // The printer is the application's, so a copy count or page range set on it earlier would
    // otherwise apply here: 3 copies would give three checks.
    printer->setCopyCount(1);
    printer->setPrintRange(QPrinter::AllPages);
    const bool printed = ReportPainter::paint(document, printer);
    // Put back before the result is returned, so a failed printing restores the paper too.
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
                           m_pdfFolder.isEmpty() ? SaveLocation::folder() : m_pdfFolder,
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
    // On the heap because open() returns at once, while the dialog is still up; it deletes itself
    // when closed.
    auto *adjust =
        new TFrmAjustaPosicoes(m_check, m_layout, m_layouts.hasOwnLayout(m_check.bankCode), this);
    adjust->setAttribute(Qt::WA_DeleteOnClose);
    // The deletion waits for the event loop, so the values can still be read here. Cancelling is
    // not connected to anything and leaves the layout as it was.
    connect(adjust, &QDialog::accepted, this,
            [this, adjust] { keepLayout(adjust->layout(), adjust->ownLayout()); });
    adjust->open();
}

// Runs on each change, also while typing. Only the offset is replaced, and the layout stays the
// bank's own or the common one, as it was.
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
        // The bank's own layout has to go, else the bank would still count as having one after the
        // user chose the common layout.
        m_layouts.removeOwnLayout(m_check.bankCode);
        m_layouts.setCommonLayout(layout);
    }
    QString error;
    if (!m_layouts.save(&error))
        Application::instance()->showError(error);
    // Taken over even when saving failed, so the window goes on with what the user set.
    m_layout = layout;
    refresh();
}
