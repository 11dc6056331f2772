#include "Application.h"

#include "Notifier.h"

#include <QApplication>
#include <QMessageBox>
#include <QPrinter>
#include <QWidget>

Application *Application::instance()
{
    static Application *application = new Application();
    return application;
}

Application::Application()
{
    Notifier::setErrorHandler([this](const QString &text) { showError(text); });
    Notifier::setMessageHandler([this](const QString &text) { showMessage(text); });
}

Application::~Application() = default;

void Application::setTitle(const QString &title)
{
    m_title = title;
    QApplication::setApplicationDisplayName(title);
}

void Application::setBoxHandler(BoxHandler handler)
{
    m_boxHandler = std::move(handler);
}

void Application::showError(const QString &text)
{
    showBox(Box::Error, text);
}

void Application::showMessage(const QString &text)
{
    showBox(Box::Message, text);
}

void Application::showBox(Box box, const QString &text)
{
    if (m_boxHandler) {
        m_boxHandler(box, text);
        return;
    }
    QMessageBox message(box == Box::Error ? QMessageBox::Critical : QMessageBox::NoIcon, m_title,
                        text, QMessageBox::Ok, QApplication::activeWindow());
    message.exec();
}

void Application::adopt(QObject *form)
{
    m_forms.append(form);
    if (!m_mainForm && form->isWidgetType())
        m_mainForm = static_cast<QWidget *>(form);
}

void Application::destroyForms()
{
    while (!m_forms.isEmpty())
        delete m_forms.takeLast();
}

QPrinter *Application::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}
