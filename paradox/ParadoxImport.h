#pragma once

#include "paradox/ParadoxTable.h"
#include "storage/Store.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// Brings the records of the earlier program's tables into the tables of a store (the data folder
// or the server), all of them or none. prepare() backs the current tables up into the folder of
// backups, then builds the tables as they will be after the import, apart, in a backup file of
// their own; commit() puts that backup in place of the current tables the way a restore does, so
// that a failure or a kill on the way leaves either the old tables or the new ones (on the server,
// one transaction).
class ParadoxImport
{
public:
    enum class Mode
    {
        // Each table read takes the place of the table of ours it is; the others stay.
        Replace,
        // The records read come after the records of the tables of ours.
        Append
    };

    ParadoxImport();
    ~ParadoxImport();

    // Nothing in the store's tables changes; false with the reason when any table has an error,
    // two are the same table of ours, or the new tables cannot be built.
    bool prepare(const Store &store, const QList<ParadoxTable> &tables, Mode mode, QString *error);
    // No cursor may have the store's tables open meanwhile.
    bool commit(QString *error);

private:
    std::optional<Store> m_store;
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_prepared;
};
