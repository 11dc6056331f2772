#pragma once

#include <QString>

// The user's company, printed at the head of every listing. It is kept in one human-readable
// file, Empresa.json, in the database directory.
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
    // the empty company and, when error is given, the reason.
    static Company load(const QString &dir, QString *error = nullptr);
    // Writes the file whole or not at all: the new text replaces the old one only once it is
    // complete on disk.
    bool save(const QString &dir, QString *error) const;

    bool operator==(const Company &other) const;
};
