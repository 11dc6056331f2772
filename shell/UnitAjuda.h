#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QTextBrowser;

// The help window: the program's manual, shipped inside it, with an index of pages on the left,
// links between pages and a search (Ctrl+F) over every page. F1 in any window of the program
// opens it on the page about that window. It is modal for the application, like the windows it
// explains, but showing it returns at once.
class TFrmAjuda : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmAjuda(QWidget *parent = nullptr);

    // The pages in the index's order, as file names under ":/help/".
    static const QStringList &pages();
    // The page about a window of the program; the first page for a window it does not know.
    static QString pageFor(const QWidget *window);

    // Shows the window in front on the given page.
    void showPage(const QString &page);
    QString currentPage() const;

    QListWidget *ListBox1;
    QTextBrowser *Browser1;
    QLineEdit *Edit1;
    QLabel *Label1;

private:
    void Edit1ReturnPressed();
    void Browser1SourceChanged(const QUrl &source);
    void ListBox1Click();
    void startSearch();
};
