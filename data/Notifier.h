#pragma once

#include <QString>

#include <functional>

// Where the data layer's error texts and its one message of its own go. The application sends
// them to its message boxes; tests send them to a recorder.
class Notifier
{
public:
    using Handler = std::function<void(const QString &)>;

    static void setErrorHandler(Handler handler);
    static void setMessageHandler(Handler handler);

    static void error(const QString &text);
    static void message(const QString &text);
};
