#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

QStringList QtTranslations::directories()
{
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
}

bool QtTranslations::load(QTranslator *translator, const QStringList &directories)
{
    for (const QString &name : {QStringLiteral("qt_pt_BR"), QStringLiteral("qtbase_pt_BR")}) {
        for (const QString &directory : directories) {
            // Empty search delimiters: only the exact name counts, never a shorter one such as
            // "qt_pt" (European Portuguese) that Qt would otherwise fall back on.
            if (translator->load(name, directory, QStringLiteral("")))
                return true;
        }
    }
    return false;
}
