#pragma once

#include "controls/DataSource.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class QWidget;
class TableCursor;
struct FieldDef;

// The tie between a control and one field of its data source: tells the control when to show the
// field again and when to write its typed text, and carries the text both ways in the field's
// format.
class FieldDataLink : public QObject
{
    Q_OBJECT

public:
    explicit FieldDataLink(QWidget *control);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    void setFieldName(const QString &name);
    QString fieldName() const { return m_fieldName; }

    TableCursor *cursor() const;
    // The bound field; nullptr while the control is not bound to an open cursor's field.
    const FieldDef *field() const;
    QVariant value() const;
    // The field's text as shown, or as typed while the control holds the focus.
    QString text() const;

    // Puts the cursor into edit (or keeps insert) because the user is typing; the control is not
    // told to show the field again meanwhile, so the typed text stays.
    bool edit();
    bool setValue(const QVariant &value);

    // For controls the user types into: typedText gives the control's text. The link writes it
    // to the field before the cursor writes or leaves the record.
    void setTypedText(std::function<QString()> typedText);
    // The user typed: the cursor goes into edit and the text counts as pending. If the cursor
    // refuses, the control is told to show the field again.
    void typed();
    // Writes pending typed text to the field; true when nothing is pending any more. Text that
    // is not a value of the field is refused: the message is shown, the focus goes back to the
    // control and nothing else changes.
    bool writePending();
    bool isPending() const { return m_pending; }

signals:
    // The control shows the field again: another record, reloaded values, or the field written.
    void dataChanged();

private:
    void connectCursor();
    int fieldIndex() const;
    void fieldWritten(int field);
    void showAgain();

    QWidget *m_control;
    QPointer<DataSource> m_source;
    QString m_fieldName;
    std::function<QString()> m_typedText;
    bool m_editing = false;
    bool m_pending = false;
};
