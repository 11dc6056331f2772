#pragma once

#include "platform/Application.h"

#include <QStringList>

// Records every error box and message box instead of showing it, for as long as it lives, and
// every question no test answers itself, answered with no, so that no box waits for a click.
class BoxRecorder
{
public:
    BoxRecorder()
    {
        Application::instance()->setBoxHandler([this](Application::Box box, const QString &text) {
            (box == Application::Box::Error ? errors : messages) << text;
        });
        Application::instance()->setQuestionHandler([this](const QString &text) {
            questions << text;
            return false;
        });
    }
    ~BoxRecorder()
    {
        Application::instance()->setBoxHandler(nullptr);
        Application::instance()->setQuestionHandler(nullptr);
    }

    QStringList errors;
    QStringList messages;
    QStringList questions;
};
