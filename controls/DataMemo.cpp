#include "controls/DataMemo.h"

#include "controls/FieldDataLink.h"

#include <QFocusEvent>
#include <QMimeData>

#include <utility>

namespace {

// Qt lays out a word that may wrap at word boundaries in time that grows with the square of its
// length: a line of 100 000 letters takes seconds, and again at every key. A word this long
// cannot fit on a line of the memo anyway; a text holding one wraps anywhere, which Qt lays out
// in time that grows with the length only.
constexpr int LongestWordWrapped = 1000;

bool hasLongWord(QStringView text)
{
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > LongestWordWrapped)
            return true;
    }
    return false;
}

} // namespace

DataMemo::DataMemo(QWidget *parent) : QPlainTextEdit(parent), m_link(new FieldDataLink(this))
{
    setTabChangesFocus(true);
    m_link->setTypedText([this] { return toPlainText(); });
    connect(m_link, &FieldDataLink::dataChanged, this, &DataMemo::showField);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        wrapFor(toPlainText());
        if (!m_showing)
            m_link->typed();
    });
}

void DataMemo::wrapFor(QStringView text)
{
    const QTextOption::WrapMode mode =
        hasLongWord(text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (wordWrapMode() != mode)
        setWordWrapMode(mode);
}

void DataMemo::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

QString DataMemo::dataField() const
{
    return m_link->fieldName();
}

void DataMemo::setDataField(const QString &name)
{
    m_link->setFieldName(name);
}

// The wrapping is chosen before the text is laid out.
void DataMemo::showField()
{
    const QString text = m_link->text();
    wrapFor(text);
    m_showing = true;
    setPlainText(text);
    m_showing = false;
}

void DataMemo::insertFromMimeData(const QMimeData *source)
{
    if (source->hasText() && hasLongWord(source->text()))
        setWordWrapMode(QTextOption::WrapAnywhere);
    QPlainTextEdit::insertFromMimeData(source);
}

void DataMemo::focusInEvent(QFocusEvent *event)
{
    m_focused = true;
    QPlainTextEdit::focusInEvent(event);
}

void DataMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // As for an edit box: only leaving for another control of the window writes the text.
    const bool entered = std::exchange(m_focused, false);
    if (entered && event->reason() != Qt::ActiveWindowFocusReason &&
        event->reason() != Qt::PopupFocusReason)
        m_link->writePending();
}
