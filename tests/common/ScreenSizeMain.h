#pragma once

#include <QApplication>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

// The main of a suite run on one offscreen screen of the size given as its first argument
// ("800x600"; 1024x768 without one). The suite is made with the screen's size.
template <typename Suite> int screenSizeMain(int argc, char **argv)
{
    QByteArray size = "1024x768";
    std::vector<char *> args(argv, argv + argc);
    if (args.size() > 1 && QByteArray(args[1]).contains('x')) {
        size = args[1];
        args.erase(args.begin() + 1);
    }
    const QList<QByteArray> sides = size.split('x');
    const QSize screen(sides.value(0).toInt(), sides.value(1).toInt());
    // The offscreen platform takes its screens from a file.
    QTemporaryDir dir;
    QFile config(dir.filePath("telas.json"));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write(QString(R"({"screens": [{"name": "tela", "x": 0, "y": 0, "width": %1,)"
                         R"( "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                     .arg(screen.width())
                     .arg(screen.height())
                     .toUtf8());
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    int count = int(args.size());
    QApplication application(count, args.data());
    Suite suite(screen);
    return QTest::qExec(&suite, count, args.data());
}
