/*
 * Turns the company's five texts into a JSON object and back, and keeps that JSON in a folder or
 * on the server. The overloads taking a Store hand over to the folder ones unless the store is a
 * server, and both ways share fromJson and toJson, so the format is the same in either place.
 * Loading tells apart nothing kept (blank company, no error), a failed read (the original stays
 * where it is) and damaged content, which it tries to set aside before giving a blank company.
 */
#include "storage/Company.h"

#include "storage/PrivateFile.h"
#include "storage/Store.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>

namespace {

// The keys of the file, as the user reads them.
const QString Nome = QStringLiteral("Nome");
const QString Telefone = QStringLiteral("Telefone");
const QString CnpjCpf = QStringLiteral("CNPJ/CPF");
const QString Endereco = QStringLiteral("Endereço");
const QString Cidade = QStringLiteral("Cidade");

// Names both the file in the folder and the document on the server.
const QString DocumentName = QStringLiteral("Empresa.json");

} // namespace

QString Company::fileName(const QString &dir)
{
    return QDir(dir).filePath(DocumentName);
}

// On success, or when there is no file, *error is left as it was, so callers should pass it in
// empty.
Company Company::load(const QString &dir, QString *error)
{
    QFile file(fileName(dir));
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QObject::tr("Não foi possível ler os dados da empresa em %1: %2")
                         .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
        return {};
    }
    QString reason;
    const Company company = fromJson(file.readAll(), &reason);
    // Closed before setAside, since Windows does not rename a file that is still open here.
    file.close();
    if (reason.isEmpty())
        return company;
    // A damaged file is kept aside, so that the next save does not overwrite what may still be
    // rescued from it.
    const QString aside = PrivateFile::setAside(file.fileName());
    if (error)
        *error = (aside.isEmpty()
                      ? QObject::tr("Os dados da empresa em %1 estão danificados (%2).")
                      : QObject::tr("Os dados da empresa em %1 estão danificados (%2). O arquivo "
                                    "foi guardado como %3 e os dados da empresa estão em branco."))
                     .arg(QDir::toNativeSeparators(file.fileName()), reason,
                          QDir::toNativeSeparators(aside));
    return {};
}

// reason must come in empty, because an empty reason at the end is what marks success. A key that
// is missing or null leaves its field blank and is no damage, so renaming a key would blank that
// field for existing files without an error.
Company Company::fromJson(const QByteArray &json, QString *reason)
{
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError)
        *reason = parse.errorString();
    else if (!document.isObject())
        *reason = QObject::tr("o conteúdo não é um objeto JSON");
    // After a parse error, or with an array at the top, this object is empty, so the loop finds no
    // values and the reason stands.
    const QJsonObject object = document.object();
    Company company;
    const QList<QPair<QString, QString *>> fields = {{Nome, &company.nome},
                                                     {Telefone, &company.telefone},
                                                     {CnpjCpf, &company.cnpjCpf},
                                                     {Endereco, &company.endereco},
                                                     {Cidade, &company.cidade}};
    for (const auto &field : fields) {
        const QJsonValue value = object.value(field.first);
        if (value.isString())
            *field.second = value.toString();
        else if (reason->isEmpty() && !value.isUndefined() && !value.isNull())
            *reason = QObject::tr("o campo \"%1\" não é um texto").arg(field.first);
    }
    // All or nothing: {"Nome": "Ana", "Cidade": 5} gives the reason for Cidade and a blank
    // company, not one holding only the name.
    return reason->isEmpty() ? company : Company();
}

QByteArray Company::toJson() const
{
    const QJsonObject object{{Nome, nome},
                             {Telefone, telefone},
                             {CnpjCpf, cnpjCpf},
                             {Endereco, endereco},
                             {Cidade, cidade}};
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

Company Company::load(const Store &store, QString *error)
{
    if (!store.isServer())
        return load(store.folder(), error);
    QString failure;
    const std::optional<QByteArray> json = store.readDocument(DocumentName, &failure);
    QString reason;
    const Company company = json ? fromJson(*json, &reason) : Company();
    // No failure and no document also ends here, with a blank company and *error emptied.
    if (!failure.isEmpty() || reason.isEmpty()) {
        if (error)
            *error = failure;
        return company;
    }
    // A damaged document is kept aside, as a damaged file is.
    const QString aside = store.setDocumentAside(DocumentName);
    if (error)
        *error = (aside.isEmpty()
                      ? QObject::tr("Os dados da empresa em %1 estão danificados (%2).")
                      : QObject::tr("Os dados da empresa em %1 estão danificados (%2). O "
                                    "documento foi guardado como %3 e os dados da empresa estão "
                                    "em branco."))
                     .arg(store.documentPlace(DocumentName), reason, aside);
    return {};
}

// A failed save writes to error, which must therefore not be null; load accepts null.
bool Company::save(const Store &store, QString *error) const
{
    if (!store.isServer())
        return save(store.folder(), error);
    QString reason;
    if (store.writeDocument(DocumentName, toJson(), &reason))
        return true;
    *error = QObject::tr("Os dados da empresa não foram gravados: %1.").arg(reason);
    return false;
}

bool Company::save(const QString &dir, QString *error) const
{
    QString reason;
    if (PrivateFile::write(fileName(dir), toJson(), &reason))
        return true;
    *error = QObject::tr("Os dados da empresa não foram gravados: %1.").arg(reason);
    return false;
}

// A null and an empty QString compare equal. A new field has to be added here as well as in
// fromJson and toJson.
bool Company::operator==(const Company &other) const
{
    return nome == other.nome && telefone == other.telefone && cnpjCpf == other.cnpjCpf &&
           endereco == other.endereco && cidade == other.cidade;
}
