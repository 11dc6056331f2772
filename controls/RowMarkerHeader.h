#pragma once

#include <QHeaderView>

// The grid's column of row markers, as wide as it is set to be. Its size is told without
// measuring the markers of the first and last rows, which Qt does again after every change of
// the rows and which a fixed width makes useless.
class RowMarkerHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit RowMarkerHeader(QWidget *parent = nullptr);

    QSize sizeHint() const override;
};
