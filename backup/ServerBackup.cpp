/*
 * Moves a whole backup between the server and a file by way of a temporary data folder, so that
 * BackupFile does the reading and writing of the file in both directions. write() makes empty
 * tables, fills them from the server, takes the fingerprint and hands the folder to
 * BackupFile::write(). restore() goes the other way: the file is first restored into the folder,
 * and the server is touched only after that has succeeded. Each folder lives as long as the
 * QTemporaryDir in the calling method.
 */
#include "backup/ServerBackup.h"

#include "storage/DatabaseDirectory.h"
#include "storage/PortfolioTables.h"
#include "storage/ServerConnection.h"
#include "storage/SqlConnection.h"
#include "storage/TableDefinition.h"

#include <QDir>
#include <QObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Makes the three tables, empty, in folder, with the portfolio's tables beside the checks.
bool makeEmptyTables(const QString &folder, QString *error)
{
    for (const TableDefinition &table : TableDefinition::all()) {
        SqlConnection connection;
        if (!connection.open(DatabaseDirectory::tableFile(folder, table.fileName()),
                             SqlConnection::Mode::Create)) {
            *error = SqlConnection::errorText(connection.lastError());
            return false;
        }
        QSqlQuery query(connection.database());
        // The order matters: the index can be made only once its table exists.
        for (const QString &statement : {table.createStatement(), table.indexStatement()}) {
            if (!query.exec(statement)) {
                *error = SqlConnection::errorText(query.lastError());
                return false;
            }
        }
        // Uses the connection while it is still open; it sets error itself, so the failure is
        // passed on as it is.
        if (!PortfolioTables::make(connection.database(), table, error))
            return false;
    }
    return true;
}

// A private folder of its own for the tables on their way, removed with this.
bool makeFolder(QTemporaryDir &folder, QString *error)
{
    if (folder.isValid())
        return true;
    *error =
        QObject::tr("não foi possível criar uma pasta temporária (%1)").arg(folder.errorString());
    return false;
}

} // namespace

bool ServerBackup::copyInto(ServerConnection &server, const QString &folder, QString *reason)
{
    // The copy works on tables that already exist in folder, so they are made first. A failure
    // here leaves the server unasked.
    if (!makeEmptyTables(folder, reason))
        return false;
    const ServerError copied =
        RegisterCopy::copy(RegisterCopy::Direction::FromServer, folder, server, true);
    if (copied.isError())
        *reason = copied.text();
    return !copied.isError();
}

bool ServerBackup::write(ServerConnection &server, const QString &file, bool automatic,
                         BackupFile::Placement placement, QString *error, QString *written)
{
    QTemporaryDir folder;
    QString reason;
    // The order of the tests is the order of the work: nothing is copied without a valid folder,
    // and whichever step fails first leaves its text in reason for the message below.
    if (makeFolder(folder, &reason) && copyInto(server, folder.path(), &reason)) {
        const QString fingerprint = BackupFile::contentFingerprint(folder.path(), &reason);
        // BackupFile::write() gets error directly, so its message is not wrapped in the one below.
        // The folder is still there while it runs, since it is removed when this method returns.
        if (!fingerprint.isEmpty())
            return BackupFile::write(folder.path(), file, automatic, placement, error, written,
                                     fingerprint);
    }
    *error = QObject::tr("Não foi possível gravar a cópia de segurança %1: %2")
                 .arg(QDir::toNativeSeparators(file), reason);
    return false;
}

bool ServerBackup::restore(const QString &file, ServerConnection &server, QString *error,
                           const RegisterCopy::Step &beforeTable)
{
    QTemporaryDir folder;
    QString reason;
    if (!makeFolder(folder, &reason)) {
        *error = QObject::tr("Não foi possível restaurar a cópia de segurança %1: %2. As tabelas "
                             "do servidor ficaram como estavam.")
                     .arg(QDir::toNativeSeparators(file), reason);
        return false;
    }
    // Everything that can be refused about the file is refused here, before the server is
    // involved; the message in error is the one BackupFile gave.
    if (!BackupFile::restore(file, folder.path(), error))
        return false;
    const std::optional<BackupInfo> info = BackupFile::info(file);
    // Documents are copied only when the backup's description was read and is marked verified. If
    // it cannot be read, or is not verified, the copy is told to leave the server's documents.
    const ServerError copied = RegisterCopy::copy(
        RegisterCopy::Direction::ToServer, folder.path(), server, true, nullptr, beforeTable,
        info && info->verified ? RegisterCopy::Documents::Copied : RegisterCopy::Documents::Left);
    if (!copied.isError())
        return true;
    *error = QObject::tr("Não foi possível restaurar a cópia de segurança %1 no servidor: %2\n\nAs "
                         "tabelas do servidor ficaram como estavam.")
                 .arg(QDir::toNativeSeparators(file), copied.text());
    return false;
}
