#pragma once

#include <QStringList>

class QTranslator;

// Finds Qt's own Brazilian Portuguese texts, which its standard dialogs and buttons use.
class QtTranslations
{
public:
    // Qt's translations path, then the "translations" folder next to the program, where Qt's
    // deployment on Windows puts them.
    static QStringList directories();
    // Loads into translator the first file found of "qt_pt_BR" (all of Qt's modules) and then
    // "qtbase_pt_BR" (the base module alone), each name looked for in every directory in turn
    // before the next name. Returns false when neither is found.
    static bool load(QTranslator *translator, const QStringList &directories);
};
