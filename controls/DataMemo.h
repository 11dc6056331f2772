#pragma once

#include <QPlainTextEdit>

class DataSource;
class FieldDataLink;

// A multi-line box bound to one memo field of a data source; it follows the current record, puts
// the cursor into edit when the user types, and writes its text to the field when it loses the
// focus or before the record is written. Tab moves to the next control. Lines wrap at word
// boundaries, unless the text holds a word far longer than a line (one line of many thousand
// characters without a space): then it wraps anywhere, so the memo stays quick at any length.
class DataMemo : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)

public:
    explicit DataMemo(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    QString dataField() const;
    void setDataField(const QString &name);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void showField();
    void wrapFor(QStringView text);

    FieldDataLink *m_link;
    bool m_showing = false;
    // The memo has had a focus-in since its last focus-out.
    bool m_focused = false;
};
