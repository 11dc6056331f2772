/*
 * Passes the data layer's texts to whichever handlers are installed, one slot each for errors,
 * messages and questions. An empty slot sends the text to Qt's log instead, so setting an empty
 * handler brings the logging back.
 */
#include "core/Notifier.h"

#include <QDebug>

namespace {

// A static inside the function is built on first use, so a handler can be set even during static
// initialisation elsewhere.
Notifier::Handler &errorHandler()
{
    static Notifier::Handler handler;
    return handler;
}

Notifier::Handler &messageHandler()
{
    static Notifier::Handler handler;
    return handler;
}

Notifier::QuestionHandler &questionHandler()
{
    static Notifier::QuestionHandler handler;
    return handler;
}

} // namespace

void Notifier::setErrorHandler(Handler handler)
{
    errorHandler() = std::move(handler);
}

void Notifier::setMessageHandler(Handler handler)
{
    messageHandler() = std::move(handler);
}

void Notifier::setQuestionHandler(QuestionHandler handler)
{
    questionHandler() = std::move(handler);
}

void Notifier::error(const QString &text)
{
    if (errorHandler())
        errorHandler()(text);
    else
        qWarning().noquote() << text;
}

void Notifier::message(const QString &text)
{
    if (messageHandler())
        messageHandler()(text);
    else
        qInfo().noquote() << text;
}

bool Notifier::ask(const QString &text)
{
    if (questionHandler())
        return questionHandler()(text);
    qWarning().noquote() << text;
    return false;
}
