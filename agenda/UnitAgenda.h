#pragma once

#include "agenda/CheckAgenda.h"

#include <QDialog>
#include <QFutureWatcher>

#include <memory>

class DateBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class AgendaModel;
class QTableView;
class TableCursor;

// The agenda of post-dated checks: the received checks to deposit and the issued checks to be
// debited in a period (only those still open unless every check is asked for), by due date, with a
// subtotal per day, a total per kind and the balance received − issued per day and for the period.
// It reads the tables afresh each time it is shown and whenever the period changes, and never
// writes them; the other filters sift what was read. Tables of many checks are read in the
// background, the count read so far shown under the list, so that the window keeps answering; the
// list then shows the new period when it is all read. Double-clicking a check asks, through
// checkChosen, for that check's maintenance window.
class TFrmAgenda : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmAgenda(QWidget *parent = nullptr);
    ~TFrmAgenda() override;

    // The period the window shows when it is first opened on the day today, a week back to a
    // month ahead, with no other filter.
    static CheckAgenda::Filter openingFilter(const QDate &today);
    // The day the period choices and the overdue marks count from; the system's date unless set.
    QDate today() const;
    void setToday(const QDate &today);
    // Reads the tables again with the period and filters on screen.
    void reload();
    // Applies the filters on screen to what was read last, or reads the period on screen when it
    // is not the one read.
    void refilter();
    // Whether a reading in the background has not finished yet.
    bool isReading() const;
    const CheckAgenda &agenda() const { return *m_agenda; }
    // The lines on screen.
    const AgendaModel *model() const { return m_model; }
    // The period and filters of the lines on screen.
    CheckAgenda::Filter filter() const { return m_agenda->filter(); }

    DateBox *DateFrom;
    DateBox *DateTo;
    QPushButton *OverdueButton;
    QPushButton *WeekButton;
    QPushButton *MonthButton;
    QPushButton *ThisMonthButton;
    QComboBox *BankFilter;
    QLineEdit *PayeeFilter;
    QLineEdit *MinimumFilter;
    QLineEdit *MaximumFilter;
    QTableView *AgendaGrid;
    QLabel *StatusLabel;
    // Lists every check of the period, also those cleared, returned, passed on or paid; unticked
    // the agenda lists only what still waits for money.
    QCheckBox *EveryCheckBox;
    QPushButton *PrintButton;
    QPushButton *CloseButton;
    // The bank names of the bank drop-down.
    TableCursor *Table1;

signals:
    // A check's row was double-clicked; the window showing that check is the caller's to open.
    void checkChosen(CheckAgenda::Kind kind, qint64 id);
    // The lines of a new reading are on screen.
    void listShown();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setPeriod(const QDate &from, const QDate &to);
    void fillBanks();
    void readAmount(QLineEdit *box, std::optional<double> *amount);
    // The period and filters of the boxes. An amount box that holds no amount is said under the
    // list, and the amount last taken from it stays in use.
    CheckAgenda::Filter takeFilter();
    void readingDone();
    void showRead(std::shared_ptr<CheckAgenda> agenda);
    void fillGrid();
    void rowDoubleClicked(const QModelIndex &index);
    void PrintButtonClick();

    AgendaModel *m_model;
    // What the lines on screen are made of; replaced as a whole by each reading.
    std::shared_ptr<CheckAgenda> m_agenda;
    // Where the checks are read.
    Store m_store = Store::current();
    QFutureWatcher<std::shared_ptr<CheckAgenda>> m_reading;
    std::optional<double> m_minimum;
    std::optional<double> m_maximum;
    QDate m_today;
    bool m_shownBefore = false;
    // While the boxes are being set from code, their changes do not read the tables each.
    bool m_settingUp = false;
};

extern TFrmAgenda *FrmAgenda;
