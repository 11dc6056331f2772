/*
 * Draws four arrow buttons, turns clicks into cursor moves and enables the buttons by the cursor's
 * position. The Button values double as indexes into m_buttons, from the constructor through
 * resizeEvent() to updateButtons(). Clicks arrive in press(), while the cursor's signals go
 * straight to updateButtons(), so moves made elsewhere are followed too.
 */
#include "controls/RecordNavigator.h"

#include "controls/DataSource.h"
#include "storage/TableCursor.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

// A glyph of one or two triangles pointing left or right, with a bar for first and last.
QIcon glyph(RecordNavigator::Button which)
{
    const bool left = which == RecordNavigator::First || which == RecordNavigator::Prior;
    const bool bar = which == RecordNavigator::First || which == RecordNavigator::Last;
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // The triangle's point and its upright side swap places with the direction: pointing left, the
    // tip is at x 3 and the base at x 9; pointing right, the reverse.
    const qreal tip = left ? 3 : 9;
    const qreal base = left ? 9 : 3;
    QPainterPath triangle;
    triangle.moveTo(tip, 6);
    triangle.lineTo(base, 1);
    triangle.lineTo(base, 11);
    triangle.closeSubpath();
    painter.drawPath(triangle);
    // The bar is 2 wide and touches the tip: from x 1 to 3 for First, from 9 to 11 for Last.
    if (bar)
        painter.drawRect(QRectF(left ? 1 : 9, 1, 2, 10));
    // Painting is finished before the pixmap is handed to the icon, as a pixmap should not be
    // copied while a painter is active on it.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

RecordNavigator::RecordNavigator(QWidget *parent) : QWidget(parent)
{
    // In the order of the Button values, because the loop uses the same number for the hint, the
    // glyph and the slot in m_buttons.
    const char *hints[] = {"First record", "Prior record", "Next record", "Last record"};
    for (int i = First; i <= Last; ++i) {
        const auto which = Button(i);
        QToolButton *button = new QToolButton(this);
        button->setIcon(glyph(which));
        button->setProperty("hint", QString::fromLatin1(hints[i]));
        // The buttons show only a glyph; a screen reader says their hint.
        button->setAccessibleName(QString::fromLatin1(hints[i]));
        // Clicking leaves the focus where it is, so a box being typed in keeps its text.
        button->setFocusPolicy(Qt::TabFocus);
        button->setAutoRaise(false);
        connect(button, &QToolButton::clicked, this, [this, which] { press(which); });
        m_buttons[i] = button;
    }
    setFocusPolicy(Qt::TabFocus);
    // Giving the navigator the focus gives it to the first button.
    setFocusProxy(m_buttons[First]);
    updateButtons();
}

void RecordNavigator::setDataSource(DataSource *source)
{
    // Only the old cursor's connections to this widget are cut; the buttons' clicked connections
    // stay.
    if (m_source && m_source->cursor())
        m_source->cursor()->disconnect(this);
    m_source = source;
    if (TableCursor *table = m_source ? m_source->cursor() : nullptr) {
        connect(table, &TableCursor::currentChanged, this, &RecordNavigator::updateButtons);
        connect(table, &TableCursor::stateChanged, this, &RecordNavigator::updateButtons);
        connect(table, &TableCursor::recordsChanged, this, &RecordNavigator::updateButtons);
    }
    updateButtons();
}

void RecordNavigator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (int i = First; i <= Last; ++i) {
        // Each button's right edge is worked out like its neighbour's left edge, so rounding
        // leaves no gap: a width of 102 gives edges at 0, 25, 51, 76 and 102, hence widths of 25,
        // 26, 25 and 26.
        const int left = width() * i / 4;
        m_buttons[i]->setGeometry(left, 0, width() * (i + 1) / 4 - left, height());
    }
}

void RecordNavigator::press(Button which)
{
    TableCursor *table = m_source ? m_source->cursor() : nullptr;
    if (!table)
        return;
    switch (which) {
    case First:
        table->first();
        break;
    case Prior:
        table->prior();
        break;
    case Next:
        table->next();
        break;
    case Last:
        table->last();
        break;
    }
    // Reaching either end changes no record, so the buttons are brought up to date here.
    updateButtons();
}

void RecordNavigator::updateButtons()
{
    TableCursor *table = m_source ? m_source->cursor() : nullptr;
    // The tests run left to right, so the table is asked whether it is empty only when it exists
    // and is open; if any test fails, all four buttons are disabled.
    const bool active = table && table->isActive() && !table->isEmpty();
    const bool up = active && !table->bof();
    const bool down = active && !table->eof();
    m_buttons[First]->setEnabled(up);
    m_buttons[Prior]->setEnabled(up);
    m_buttons[Next]->setEnabled(down);
    m_buttons[Last]->setEnabled(down);
}
