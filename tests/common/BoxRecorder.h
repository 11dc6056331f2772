#pragma once

#include "Application.h"

#include <QStringList>

// Records every error box and message box instead of showing it, for as long as it lives.
class BoxRecorder
{
public:
    BoxRecorder()
    {
        Application::instance()->setBoxHandler([this](Application::Box box, const QString &text) {
            (box == Application::Box::Error ? errors : messages) << text;
        });
    }
    ~BoxRecorder() { Application::instance()->setBoxHandler(nullptr); }

    QStringList errors;
    QStringList messages;
};
