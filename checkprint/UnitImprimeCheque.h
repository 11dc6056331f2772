#pragma once

#include "checkprint/CheckData.h"
#include "checkprint/CheckLayout.h"
#include "checkprint/CheckLayoutFile.h"

#include <QDialog>

class CheckPreview;
class MillimetreBox;
class QLabel;
class QPrinter;
class QPushButton;
class TableCursor;
struct ReportDocument;

// The window that prints an issued check on the bank's check form: the check as it will come out,
// the layout in use (the check's bank's own, else the one for every bank), the printer, the
// offset of the whole form, and the buttons to print the check, print the test sheet on plain
// paper and adjust the layout. A change of the offset or of the layout is kept in the layouts file
// at once. Before anything is drawn the stored words are compared with the words of the stored
// amount; when they differ the window says so above the preview and offers to write the computed
// words into the record. What stops the check from going out as it is (an amount it cannot
// carry, a text that does not fit its box or the paper) is shown beside the preview.
class TFrmImprimeCheque : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmImprimeCheque(QWidget *parent = nullptr);

    // Takes the current record of checks, whose words the window may write; checks outlives the
    // window. On an empty table, or
    // a check without an amount, says so and returns false: there is nothing to print.
    bool prepare(TableCursor *checks);

    const CheckData &check() const { return m_check; }
    const CheckLayout &layout() const { return m_layout; }
    const ReportDocument &document() const;

private:
    void readCheck();
    // The words for the stored amount differ from the stored ones.
    bool wordsDiffer() const;
    void useComputedWords();
    void printCheck();
    void printTest();
    void adjustPositions();
    void offsetChanged();
    // Keeps layout as the check's bank's own or as the one for every bank, and shows it.
    void keepLayout(const CheckLayout &layout, bool own);
    void refresh();
    void print(const ReportDocument &document);
    // Each returns why the check did not go out, or the empty text.
    QString printOn(const ReportDocument &document, QPrinter *printer);
    // Into fileName, or the file the user chooses when it is empty (nothing when they cancel).
    QString printPdf(const ReportDocument &document, QString fileName);

    TableCursor *m_checks = nullptr;
    CheckData m_check;
    // The words of the stored amount; empty when the amount cannot go on a check.
    QString m_computedWords;
    CheckLayoutFile m_layouts;
    CheckLayout m_layout;
    CheckPreview *m_preview;
    QLabel *m_layoutLabel;
    QLabel *m_printerLabel;
    QLabel *m_notice;
    QLabel *m_wordsNotice;
    QPushButton *m_useComputedWords;
    MillimetreBox *m_offsetX;
    MillimetreBox *m_offsetY;
    QPushButton *m_print;
    QPushButton *m_printTest;
    QPushButton *m_adjust;
    // Where the last check asked for went as a PDF file; offered for the next one.
    QString m_pdfFolder;
};
