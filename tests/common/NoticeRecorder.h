#pragma once

#include "platform/Application.h"

#include <QStringList>

// Records the Application's error boxes, message boxes and questions instead of showing them,
// for as long as it lives; the recorder that was in place before is put back afterwards.
// Questions are answered from answers in turn, and with no once they run out.
class NoticeRecorder
{
public:
    NoticeRecorder()
        : m_boxes(Application::instance()->boxHandler()),
          m_questions(Application::instance()->questionHandler())
    {
        Application::instance()->setBoxHandler([this](Application::Box box, const QString &text) {
            (box == Application::Box::Error ? errors : messages) << text;
        });
        Application::instance()->setQuestionHandler([this](const QString &text) {
            questions << text;
            return !answers.isEmpty() && answers.takeFirst();
        });
    }
    ~NoticeRecorder()
    {
        Application::instance()->setBoxHandler(m_boxes);
        Application::instance()->setQuestionHandler(m_questions);
    }

    QStringList errors;
    QStringList messages;
    QStringList questions;
    QList<bool> answers;

private:
    Application::BoxHandler m_boxes;
    Application::QuestionHandler m_questions;
};
