#pragma once

#include <QString>

#include <functional>

// Where the data layer's error texts, its one message of its own and its questions go. The
// application sends them to its boxes; tests send them to a recorder. The data layer itself
// never opens a window.
class Notifier
{
public:
    using Handler = std::function<void(const QString &)>;
    using QuestionHandler = std::function<bool(const QString &)>;

    static void setErrorHandler(Handler handler);
    static void setMessageHandler(Handler handler);
    static void setQuestionHandler(QuestionHandler handler);

    static void error(const QString &text);
    static void message(const QString &text);
    // A yes/no question; true for yes. Without a handler nobody can answer, and the answer is no.
    static bool ask(const QString &text);
};
