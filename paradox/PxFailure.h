#pragma once

#include <QCoreApplication>
#include <QString>

// A failure that ends the reading of a Paradox table, with the reason for the user.
struct PxFailure
{
    QString reason;

    // A text of the reader program in the user's language.
    static QString tr(const char *text)
    {
        return QCoreApplication::translate("ParadoxReader", text);
    }
};
