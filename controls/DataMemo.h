#pragma once

#include <QPlainTextEdit>

class DataSource;
class FieldDataLink;

// A multi-line box bound to one memo field of a data source; it follows the current record, puts
// the cursor into edit when the user types, and writes its text to the field when it loses the
// focus or before the record is written. Tab moves to the next control.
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

private:
    void showField();

    FieldDataLink *m_link;
    bool m_showing = false;
    // The memo has had a focus-in since its last focus-out.
    bool m_focused = false;
};
