/*
 * Shows an empty main window until it closes.
 */
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    // Must exist before any widget.
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Talvix Corvala 1.0");
    window.show();
    return app.exec();
}
