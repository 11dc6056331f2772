#pragma once

#include "Notifier.h"

#include <QStringList>

// Records what the data layer reports instead of showing it, for as long as it lives.
class NoticeRecorder
{
public:
    NoticeRecorder()
    {
        Notifier::setErrorHandler([this](const QString &text) { errors << text; });
        Notifier::setMessageHandler([this](const QString &text) { messages << text; });
    }
    ~NoticeRecorder()
    {
        Notifier::setErrorHandler(nullptr);
        Notifier::setMessageHandler(nullptr);
    }

    QStringList errors;
    QStringList messages;
};
