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
// at once.
class TFrmImprimeCheque : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmImprimeCheque(QWidget *parent = nullptr);

    // Takes the current record of checks. On an empty table, or a check without an amount, says so
    // and returns false: there is nothing to print.
    bool prepare(const TableCursor *checks);

    const CheckData &check() const { return m_check; }
    const CheckLayout &layout() const { return m_layout; }
    const ReportDocument &document() const;

private:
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

    CheckData m_check;
    CheckLayoutFile m_layouts;
    CheckLayout m_layout;
    CheckPreview *m_preview;
    QLabel *m_layoutLabel;
    QLabel *m_printerLabel;
    QLabel *m_notice;
    MillimetreBox *m_offsetX;
    MillimetreBox *m_offsetY;
    QPushButton *m_print;
    QPushButton *m_printTest;
    QPushButton *m_adjust;
    // Where the last check asked for went as a PDF file; offered for the next one.
    QString m_pdfFolder;
};
