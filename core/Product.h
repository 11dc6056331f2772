#pragma once

#include <QString>

// The program's name and version as its captions show them, the version the build's.
class Product
{
public:
    // "1.0".
    static QString version();
    // "Talvix Corvala 1.0": the main window's caption and the listings' title.
    static QString title();
    // A window's caption: "Corvala 1.0 " followed by what the window is for.
    static QString caption(const QString &window);
};
