#include "storage/Company.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QSaveFile>

namespace {

// The keys of the file, as the user reads them.
const QString Nome = QStringLiteral("Nome");
const QString Telefone = QStringLiteral("Telefone");
const QString CnpjCpf = QStringLiteral("CNPJ/CPF");
const QString Endereco = QStringLiteral("Endereço");
const QString Cidade = QStringLiteral("Cidade");

} // namespace

QString Company::fileName(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("Empresa.json"));
}

Company Company::load(const QString &dir, QString *error)
{
    QFile file(fileName(dir));
    if (!file.exists())
        return {};
    QString reason;
    QJsonObject object;
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
    } else {
        QJsonParseError parse;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
        if (parse.error != QJsonParseError::NoError)
            reason = parse.errorString();
        else if (!document.isObject())
            reason = QObject::tr("o conteúdo não é um objeto JSON");
        object = document.object();
    }
    if (!reason.isEmpty()) {
        if (error)
            *error = QObject::tr("Não foi possível ler os dados da empresa em %1: %2")
                         .arg(QDir::toNativeSeparators(file.fileName()), reason);
        return {};
    }
    Company company;
    company.nome = object.value(Nome).toString();
    company.telefone = object.value(Telefone).toString();
    company.cnpjCpf = object.value(CnpjCpf).toString();
    company.endereco = object.value(Endereco).toString();
    company.cidade = object.value(Cidade).toString();
    return company;
}

bool Company::save(const QString &dir, QString *error) const
{
    const QJsonObject object{{Nome, nome},
                             {Telefone, telefone},
                             {CnpjCpf, cnpjCpf},
                             {Endereco, endereco},
                             {Cidade, cidade}};
    QSaveFile file(fileName(dir));
    if (file.open(QIODevice::WriteOnly) &&
        file.write(QJsonDocument(object).toJson(QJsonDocument::Indented)) >= 0 && file.commit())
        return true;
    *error = QObject::tr("Não foi possível gravar os dados da empresa em %1: %2")
                 .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
    return false;
}

bool Company::operator==(const Company &other) const
{
    return nome == other.nome && telefone == other.telefone && cnpjCpf == other.cnpjCpf &&
           endereco == other.endereco && cidade == other.cidade;
}
