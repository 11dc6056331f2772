#pragma once

#include <QComboBox>
#include <QHash>

class DataSource;
class FieldDataLink;

// A drop-down list bound to one field of a data source, offering the values of one field of
// another data source (the list source) in its table order. The list is read when the box is
// first shown or opened, and kept; it is read again only after the list's table has changed
// (written through any cursor, or found changed on disk when the box next shows a value or opens).
// A hidden box reads nothing. Choosing an entry puts the cursor into edit
// and writes the entry into the field; a field value that is not in the list shows an empty box and
// stays as it is. Typing selects the first entry that begins with the typed text.
class LookupComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString listField READ listField WRITE setListField)

public:
    explicit LookupComboBox(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    QString dataField() const;
    void setDataField(const QString &name);
    void setListSource(DataSource *source);
    QString listField() const { return m_listField; }
    void setListField(const QString &name);

    void showPopup() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillList();
    void showField();
    void showValue();
    void choose(int index);

    FieldDataLink *m_link;
    DataSource *m_listSource = nullptr;
    QString m_listField;
    // The list no longer matches the list source's table and must be read again.
    bool m_listStale = true;
    // Each entry's first position in the list.
    QHash<QString, int> m_positions;
};
