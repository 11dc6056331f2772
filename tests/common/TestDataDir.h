#pragma once

#include "storage/DatabaseDirectory.h"

#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Gives a test its own empty data directory and pins the locale to Brazilian Portuguese. With
// prepare, the three empty tables are created in it. The directory is set for this process
// through DatabaseDirectory::setDataHome and for the test's child processes through
// XDG_DATA_HOME, which they hand on to setDataHome, so no test reaches the user's real tables.
class TestDataDir
{
public:
    explicit TestDataDir(bool prepare = true)
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        setHome(m_home.path());
        if (prepare) {
            QString error;
            if (!DatabaseDirectory::prepare(&error))
                qFatal("%s", qPrintable(error));
        }
    }

    ~TestDataDir() { DatabaseDirectory::setDataHome(QString()); }

    QString home() const { return m_home.path(); }
    // Puts the data directory inside home from now on.
    static void setHome(const QString &home)
    {
        qputenv("XDG_DATA_HOME", home.toLocal8Bit());
        DatabaseDirectory::setDataHome(home);
    }
    QString path() const { return DatabaseDirectory::path(); }
    QString file(const QString &table) const { return DatabaseDirectory::tableFile(path(), table); }

private:
    QTemporaryDir m_home;
};
