#pragma once

#include "core/Notifier.h"

#include <QStringList>

// Records what the data layer reports and asks instead of showing it, for as long as it lives.
// Questions are answered from answers in turn, and with no once they run out.
class NoticeRecorder
{
public:
    NoticeRecorder()
    {
        Notifier::setErrorHandler([this](const QString &text) { errors << text; });
        Notifier::setMessageHandler([this](const QString &text) { messages << text; });
        Notifier::setQuestionHandler([this](const QString &text) {
            questions << text;
            return !answers.isEmpty() && answers.takeFirst();
        });
    }
    ~NoticeRecorder()
    {
        Notifier::setErrorHandler(nullptr);
        Notifier::setMessageHandler(nullptr);
        Notifier::setQuestionHandler(nullptr);
    }

    QStringList errors;
    QStringList messages;
    QStringList questions;
    QList<bool> answers;
};
