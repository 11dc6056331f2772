#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

// A box for one date of a period, typed as in every other date box ("23/12/2026", "23/12/26",
// "231226", "23122026", "5/3/2027") or picked from a calendar its button opens. A typed date is
// taken when Enter is pressed or the box is left; a text that is not a date is refused with the
// message of the other date boxes, and the box keeps the text and the focus to be mended, while
// its date stays the last one taken.
class DateBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit DateBox(QWidget *parent = nullptr);

    QDate date() const { return m_date; }
    // Shows date; dateChanged follows when it is another one.
    void setDate(const QDate &date);

signals:
    void dateChanged(const QDate &date);

private:
    void takeTyped();
    void openCalendar();

    QDate m_date;
    QCalendarWidget *m_calendar = nullptr;
};
