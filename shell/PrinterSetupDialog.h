#pragma once

#include <QDialog>

class QComboBox;
class QPrinter;

// The printer setup: chooses the printer (or a PDF file) and the paper of the application's
// current printer, and nothing else, since nothing else of a setup is kept. Each showing starts
// from the printer's current choice; OK makes the new choice the printer's, Cancel leaves it.
class PrinterSetupDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PrinterSetupDialog(QPrinter *printer, QWidget *parent = nullptr);

    QPrinter *printer() const { return m_printer; }
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillPapers();

    QPrinter *m_printer;
    QComboBox *m_printers;
    QComboBox *m_papers;
};
