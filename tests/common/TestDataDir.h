#pragma once

#include "DatabaseDirectory.h"

#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Gives a test its own empty data directory (through XDG_DATA_HOME) and pins the locale to
// Brazilian Portuguese. With prepare, the three empty tables are created in it.
class TestDataDir
{
public:
    explicit TestDataDir(bool prepare = true)
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        if (prepare) {
            QString error;
            if (!DatabaseDirectory::prepare(&error))
                qFatal("%s", qPrintable(error));
        }
    }

    QString home() const { return m_home.path(); }
    QString path() const { return DatabaseDirectory::path(); }
    QString file(const QString &table) const { return DatabaseDirectory::tableFile(path(), table); }

private:
    QTemporaryDir m_home;
};
