#pragma once

#include "agenda/CheckAgenda.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class AgendaModel;
class QTableView;
class TableCursor;

// The agenda of post-dated checks: the received checks to deposit and the issued checks to be
// debited in a period, by due date, with a subtotal per day, a total per kind and the balance
// received − issued per day and for the period. It reads the tables afresh each time it is shown
// and whenever the period changes, and never writes them; the other filters sift what was read.
// Double-clicking a check asks, through checkChosen, for that check's maintenance window.
class TFrmAgenda : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmAgenda(QWidget *parent = nullptr);

    // The day the period choices and the overdue marks count from; the system's date unless set.
    QDate today() const;
    void setToday(const QDate &today);
    // Reads the tables again with the period and filters on screen.
    void reload();
    // Applies the filters on screen to what was read last.
    void refilter();
    const CheckAgenda &agenda() const { return m_agenda; }
    // The lines on screen.
    const AgendaModel *model() const { return m_model; }
    CheckAgenda::Filter filter() const { return m_filter; }

    QDateEdit *DateFrom;
    QDateEdit *DateTo;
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
    QPushButton *PrintButton;
    QPushButton *CloseButton;
    // The bank names of the bank drop-down.
    TableCursor *Table1;

signals:
    // A check's row was double-clicked; the window showing that check is the caller's to open.
    void checkChosen(CheckAgenda::Kind kind, qint64 id);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setPeriod(const QDate &from, const QDate &to);
    void fillBanks();
    bool readAmount(QLineEdit *box, std::optional<double> *amount);
    // Takes the period and filters from the boxes; false when an amount box holds no amount.
    bool takeFilter();
    void fillGrid();
    void rowDoubleClicked(const QModelIndex &index);
    void PrintButtonClick();

    AgendaModel *m_model;
    CheckAgenda m_agenda;
    CheckAgenda::Filter m_filter;
    QDate m_today;
    bool m_shownBefore = false;
    // While the boxes are being set from code, their changes do not read the tables each.
    bool m_settingUp = false;
};

extern TFrmAgenda *FrmAgenda;
