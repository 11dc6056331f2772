#pragma once

#include <QObject>

class QWidget;

// Keeps every window of the program within the available area of its screen (the work area less
// panels) as it is shown: a window larger than that area is made as small as its layout allows,
// at most the area, and moved so that its frame is inside the area. A window already inside is
// left where it is; maximised and full-screen windows are the window manager's.
class ScreenFit : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    static void fit(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
