#pragma once

#include "BoxRecorder.h"
#include "TestDataDir.h"
#include "platform/Application.h"

#include <QObject>

#include <memory>

// Base of the suites that work on tables: each test function gets its own data directory with the
// three empty tables, and a recorder for every box and for any question the test does not answer
// itself (which fails it).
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
    }
    void cleanup()
    {
        const QStringList questions = m_boxes->questions;
        m_boxes.reset();
        m_dir.reset();
        // A test that expects a question answers it with a handler of its own.
        QVERIFY2(questions.isEmpty(), qPrintable(questions.join('\n')));
    }
};
