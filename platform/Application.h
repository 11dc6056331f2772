#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;

// The application object: its title, its message boxes, the windows and reports it owns in the
// order they were created, and the one current printer.
class Application : public QObject
{
    Q_OBJECT

public:
    enum class Box { Error, Message };
    // Receives every box instead of showing it; tests install a recorder so nothing blocks.
    using BoxHandler = std::function<void(Box, const QString &)>;

    static Application *instance();

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    // The error box and the simple message box: caption = title, the text, one OK button.
    void showError(const QString &text);
    void showMessage(const QString &text);
    void setBoxHandler(BoxHandler handler);

    // Creates a window or report, keeps it until destroyForms(), and sets reference to it. The
    // first window created this way becomes the main window.
    template <class T> T *createForm(T *&reference)
    {
        T *form = new T();
        reference = form;
        adopt(form);
        return form;
    }
    const QList<QObject *> &forms() const { return m_forms; }
    QWidget *mainForm() const { return m_mainForm; }
    // Destroys every window and report, the last created first.
    void destroyForms();

    // The printer chosen in the printer setup; the reports preview and print on it.
    QPrinter *printer();

private:
    Application();
    ~Application() override;
    void adopt(QObject *form);
    void showBox(Box box, const QString &text);

    QString m_title;
    BoxHandler m_boxHandler;
    QList<QObject *> m_forms;
    QPointer<QWidget> m_mainForm;
    std::unique_ptr<QPrinter> m_printer;
};
