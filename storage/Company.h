#pragma once

#include <QByteArray>
#include <QString>

class Store;

// The user's company, printed at the head of every listing. It is kept in one human-readable
// document, Empresa.json: a file of the database directory, or a document of the server.
struct Company
{
    QString nome;
    QString telefone;
    QString cnpjCpf;
    QString endereco;
    QString cidade;

    // The company file of a database directory.
    static QString fileName(const QString &dir);
    // The company kept in dir; empty when nothing was kept yet. A file that cannot be read gives
    // the empty company and, when error is given, the reason; a damaged one (not JSON, or a
    // value that is not a text) is also set aside as "Empresa.json.danificado".
    static Company load(const QString &dir, QString *error = nullptr);
    // Writes the file whole or not at all, readable by the user only: the new text replaces the
    // old one only once every write of it and its flush to disk succeeded.
    bool save(const QString &dir, QString *error) const;
    // The same in the store's place.
    static Company load(const Store &store, QString *error = nullptr);
    bool save(const Store &store, QString *error) const;

    bool operator==(const Company &other) const;

private:
    // The company a document holds; the empty company and *reason when it is damaged.
    static Company fromJson(const QByteArray &json, QString *reason);
    QByteArray toJson() const;
};
