/*
 * Joins an existing folder with a file name dated today.
 */
#include "platform/SaveLocation.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString SaveLocation::folder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt can return an empty path or a folder that does not exist, so both are checked.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString SaveLocation::file(const QString &what, const QString &suffix)
{
    return QDir(folder()).filePath(
        QStringLiteral("%1 %2.%3").arg(what, QDate::currentDate().toString(Qt::ISODate), suffix));
}
