#pragma once

#include "storage/ServerSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ServerConnection;
class ServerError;
class TableEngine;

// Where the register is kept, made once at start-up from the user's choice: the data folder of
// this computer, or the tables of a PostgreSQL server. It gives the engine for a table, the data
// folder for what is still kept there (the backups), and, on the server, the documents kept
// beside the tables (the company data, the check layouts) as rows of its table of documents,
// where the data folder keeps them as files.
class Store
{
public:
    // The data folder dir; the empty text for the folder DatabaseDirectory::path() names at the
    // time of asking. A folder's path stands for its store.
    Store(const QString &folder = QString());
    explicit Store(const ServerSettings &server);
    // The store the user chose in "Local dos Dados".
    static Store fromSettings();

    // The store the program runs on; the data folder's until start-up sets another.
    static const Store &current();
    static void setCurrent(const Store &store);

    bool isServer() const { return m_server.has_value(); }
    const std::optional<ServerSettings> &server() const { return m_server; }
    QString folder() const;
    // The same store with another data folder.
    Store withFolder(const QString &folder) const;

    // A new engine for one table of this store, not yet open.
    std::unique_ptr<TableEngine> engine() const;
    // The same store with the server known to refuse this program, as a connection just tried
    // found: its tables are then not opened but reported at once with the failure's text, so that
    // a server that does not answer is waited for once, not once for each table.
    Store refusedWith(const ServerError &failure) const;
    // Connects to the server with the schema as the first place to look for tables, so that
    // statements name the tables alone, as on SQLite.
    ServerError connect(ServerConnection *connection) const;

    // The name of the server's table of documents.
    static QString documentTable();
    // The documents kept beside the tables: the company data and the check layouts, by the names
    // of their files in the data folder, which are their names on the server too.
    static QStringList documents();
    // The name of the check layouts' document.
    static QString layoutsDocument();
    // A document kept on the server: nothing when there is none, or when it could not be read
    // (then with the reason in error).
    std::optional<QByteArray> readDocument(const QString &name, QString *error) const;
    // Replaces the document on the server, or writes it for the first time; false with the
    // reason in error.
    bool writeDocument(const QString &name, const QByteArray &contents, QString *error) const;
    // Keeps a damaged document under the first free name made of its name and ".danificado";
    // that name, or the empty text when it could not be kept.
    QString setDocumentAside(const QString &name) const;
    // Where a document is, as told to the user.
    QString documentPlace(const QString &name) const;

private:
    QString m_folder;
    std::optional<ServerSettings> m_server;
    QString m_refusal;
};
