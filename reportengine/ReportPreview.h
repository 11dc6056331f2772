#pragma once

#include <QDialog>

class QAction;
class QComboBox;
class QIcon;
class QLabel;
class QPrinter;
class QProgressBar;
class QSpinBox;
class QToolBar;
class ReportPageView;
class ReportPages;

// The preview of a report: its pages on screen, paged and zoomed, printed on the current printer
// or written into a PDF file. The records are counted first, with a progress bar, and each page
// is laid out only when it comes into view. Escape closes it.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    // The preview counts the report's records and shows its pages.
    ReportPreview(ReportPages *report, QPrinter *printer, QWidget *parent = nullptr);

    // Shows the report's pages, maximised and captioned with its title, in front of the active
    // window (or the main window), for the application's printer set to one copy of every page;
    // returns when the preview is closed.
    static void run(ReportPages *report);

    bool isCounted() const;
    ReportPageView *view() const { return m_view; }

public slots:
    // Asks for the printer's page range and copies, then prints.
    void print();
    // Asks for a file name, offering the report's title, then writes the pages into it.
    void savePdf();

signals:
    // All records are counted and the pages are shown.
    void counted();

private:
    void countSome();
    void showCounted();
    void pageShown(int index);
    void goToTypedPage();
    void zoomChosen(int index);
    QAction *addAction(const QString &name, const QString &text, const QIcon &icon);
    // The report's name as a PDF file in the user's documents.
    QString pdfFileOffered() const;

    ReportPages *m_report;
    QPrinter *m_printer;
    QToolBar *m_toolBar;
    ReportPageView *m_view;
    QProgressBar *m_progress;
    QAction *m_first;
    QAction *m_previous;
    QAction *m_next;
    QAction *m_last;
    QSpinBox *m_pageNumber;
    QLabel *m_pageCount;
    QComboBox *m_zoom;
    QAction *m_print;
    QAction *m_pdf;
};
