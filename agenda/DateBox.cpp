/*
 * Takes a date from typed text or from a popup calendar and passes both through setDate(), which
 * alone changes m_date and emits dateChanged.
 */
#include "agenda/DateBox.h"

#include "format/FieldFormat.h"
#include "platform/Application.h"

#include <QAction>
#include <QCalendarWidget>
#include <QStyle>

DateBox::DateBox(QWidget *parent) : QLineEdit(parent)
{
    QAction *pick = addAction(style()->standardIcon(QStyle::SP_ArrowDown), TrailingPosition);
    pick->setToolTip(QStringLiteral("Escolher no calendário"));
    connect(pick, &QAction::triggered, this, &DateBox::openCalendar);
    connect(this, &QLineEdit::editingFinished, this, &DateBox::takeTyped);
}

void DateBox::setDate(const QDate &date)
{
    // Written even when the date is the same, so that 23/12/26 typed over 23/12/2026 still returns
    // to the usual form.
    setText(FieldFormat::dateText(date));
    if (date == m_date)
        return;
    // Stored before the signal, so that a slot calling date() gets the new date.
    m_date = date;
    emit dateChanged(date);
}

void DateBox::takeTyped()
{
    // editingFinished also comes when the box is left unedited; there is nothing to take then.
    if (text() == FieldFormat::dateText(m_date))
        return;
    QVariant typed;
    QString error;
    const FieldDef field{QString(), FieldDef::Type::Date};
    if (!FieldFormat::fromText(field, text(), &typed, &error) || typed.isNull()) {
        // The period needs a date: an emptied box shows the last one again.
        if (text().trimmed().isEmpty()) {
            setText(FieldFormat::dateText(m_date));
            return;
        }
        setFocus();
        Application::instance()->showError(error);
        return;
    }
    setDate(typed.toDate());
}

void DateBox::openCalendar()
{
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        // As a popup the calendar is a window of its own, so openCalendar() places it in screen
        // coordinates.
        m_calendar->setWindowFlags(Qt::Popup);
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &date) {
            m_calendar->hide();
            setDate(date);
        });
    }
    m_calendar->setSelectedDate(m_date);
    m_calendar->adjustSize();
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
}
