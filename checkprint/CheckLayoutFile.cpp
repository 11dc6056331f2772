#include "checkprint/CheckLayoutFile.h"

#include "platform/Application.h"
#include "storage/DatabaseDirectory.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

const QString CommonKey = QStringLiteral("todosOsBancos");
const QString BanksKey = QStringLiteral("bancos");

} // namespace

QString CheckLayoutFile::path()
{
    return QDir(DatabaseDirectory::path()).filePath(QStringLiteral("LayoutsCheque.json"));
}

bool CheckLayoutFile::load()
{
    m_common = CheckLayout::standard();
    m_banks.clear();
    QString error;
    m_damaged = !read(&error);
    if (!m_damaged)
        return true;
    m_common = CheckLayout::standard();
    m_banks.clear();
    Application::instance()->showError(
        QStringLiteral("O arquivo de leiautes de cheque \"%1\" está danificado (%2). Será usado o "
                       "leiaute padrão; o arquivo foi mantido como está.")
            .arg(QDir::toNativeSeparators(path()), error));
    return false;
}

bool CheckLayoutFile::read(QString *error)
{
    QFile file(path());
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error =
            QStringLiteral("%1 na posição %2").arg(parseError.errorString()).arg(parseError.offset);
        return false;
    }
    if (!document.isObject()) {
        *error = QStringLiteral("não contém leiautes");
        return false;
    }
    const QJsonObject root = document.object();
    const auto layoutOf = [error](const QJsonValue &value, const QString &whose) {
        if (!value.isObject()) {
            *error = QStringLiteral("leiaute %1 ilegível").arg(whose);
            return std::optional<CheckLayout>();
        }
        return CheckLayout::fromJson(value.toObject(), error);
    };
    if (root.contains(CommonKey)) {
        const std::optional<CheckLayout> common =
            layoutOf(root.value(CommonKey), QStringLiteral("de todos os bancos"));
        if (!common)
            return false;
        m_common = *common;
    }
    const QJsonObject banks = root.value(BanksKey).toObject();
    for (auto it = banks.constBegin(); it != banks.constEnd(); ++it) {
        bool isCode = false;
        const int code = it.key().toInt(&isCode);
        const std::optional<CheckLayout> layout = layoutOf(
            isCode ? it.value() : QJsonValue(), QStringLiteral("do banco \"%1\"").arg(it.key()));
        if (!layout)
            return false;
        m_banks.insert(code, *layout);
    }
    return true;
}

bool CheckLayoutFile::save()
{
    if (m_damaged && !moveDamagedAside())
        return false;
    QJsonObject banks;
    for (auto it = m_banks.constBegin(); it != m_banks.constEnd(); ++it)
        banks.insert(QStringLiteral("%1").arg(it.key(), 3, 10, QLatin1Char('0')),
                     it.value().toJson());
    const QJsonObject root{{CommonKey, m_common.toJson()}, {BanksKey, banks}};
    QSaveFile file(path());
    if (file.open(QIODevice::WriteOnly) &&
        file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) >= 0 && file.commit())
        return true;
    Application::instance()->showError(
        QStringLiteral("Não foi possível gravar os leiautes de cheque em \"%1\": %2")
            .arg(QDir::toNativeSeparators(path()), file.errorString()));
    return false;
}

bool CheckLayoutFile::moveDamagedAside()
{
    QString aside = path() + QStringLiteral(".danificado");
    for (int n = 2; QFile::exists(aside); ++n)
        aside = path() + QStringLiteral(".danificado%1").arg(n);
    if (!QFile::exists(path()) || QFile::rename(path(), aside)) {
        m_damaged = false;
        return true;
    }
    Application::instance()->showError(
        QStringLiteral("Não foi possível guardar o arquivo danificado \"%1\" como \"%2\".")
            .arg(QDir::toNativeSeparators(path()), QDir::toNativeSeparators(aside)));
    return false;
}

CheckLayout CheckLayoutFile::layoutFor(int bankCode) const
{
    return m_banks.value(bankCode, m_common);
}
