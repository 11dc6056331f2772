#pragma once

#include "Application.h"
#include "BoxRecorder.h"
#include "TestDataDir.h"

#include <QObject>

#include <memory>

// Base of the suites that work on tables: each test function gets its own data directory with the
// three empty tables, a recorder for every box, and no question answer left over from before.
class DataFixture : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<TestDataDir> m_dir;
    std::unique_ptr<BoxRecorder> m_boxes;

private slots:
    void init()
    {
        m_dir = std::make_unique<TestDataDir>();
        m_boxes = std::make_unique<BoxRecorder>();
        Application::instance()->setQuestionHandler(nullptr);
    }
    void cleanup()
    {
        m_boxes.reset();
        m_dir.reset();
    }
};
