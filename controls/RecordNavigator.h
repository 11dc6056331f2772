#pragma once

#include <QWidget>

class DataSource;
class QToolButton;

// Four buttons that move the current record of a data source: first, prior, next and last. First
// and prior are disabled on the first record, next and last on the last one, all four while the
// table is closed or has no records. Their status-bar hints are the "hint" properties.
class RecordNavigator : public QWidget
{
    Q_OBJECT

public:
    enum Button
    {
        First,
        Prior,
        Next,
        Last
    };

    explicit RecordNavigator(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    QToolButton *button(Button which) const { return m_buttons[which]; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void press(Button which);
    void updateButtons();

    DataSource *m_source = nullptr;
    QToolButton *m_buttons[4];
};
