#pragma once

#include "backup/BackupFile.h"

// Writes a backup file of a data folder (see BackupFile::write, which it does).
class BackupWriter
{
public:
    static bool write(const QString &dir, const QString &file, bool automatic,
                      BackupFile::Placement placement, QString *error, QString *written,
                      const QString &fingerprint);
};
