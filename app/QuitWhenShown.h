#pragma once

#include <QObject>

class QWidget;

// Ends the program once a window is on screen, after writing its title to standard output.
// The program installs it on its main window only when the environment variable
// TALVIX_QUIT_WHEN_SHOWN is set, which lets a package check see that the installed program
// starts all the way to its main window without anyone there to close it.
class QuitWhenShown : public QObject
{
    Q_OBJECT

public:
    // Watches window, which must already be shown, and is deleted with it.
    static void watch(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit QuitWhenShown(QWidget *window);
    void quitSoon();

    QWidget *m_window;
};
