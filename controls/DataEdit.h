#pragma once

#include <QLineEdit>

class DataSource;
class FieldDataLink;
struct FieldDef;

// An edit box bound to one field of a data source. It shows the field of the current record (in
// the field's display format, or its edit format while it has the focus), puts the cursor into
// edit when the user types, and writes the typed text to the field when it loses the focus or
// before the record is written. A box for a text field takes at most the field's size.
class DataEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)

public:
    explicit DataEdit(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    QString dataField() const;
    void setDataField(const QString &name);

    // The most characters a box for the field takes: a text field's size; other fields are
    // limited by what their text can be.
    static int maxLengthFor(const FieldDef *field);

signals:
    // The focus moved to another control of the window after the typed text was written.
    void exited();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();

    FieldDataLink *m_link;
    // The box has had a focus-in since its last focus-out.
    bool m_focused = false;
};
