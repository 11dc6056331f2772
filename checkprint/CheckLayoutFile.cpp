/*
 * Keeps the check layouts in memory between a JSON document and the callers that look them up by
 * bank code. Loading starts from the standard layout, overlays what can be read and gathers a
 * sentence for each refusal. Those refusals set a damage flag, which saving consults to put the
 * old document aside before writing a new one. Loading must therefore come before saving, or a
 * damaged document is overwritten with no copy kept. Both directions work on the server's document
 * or on a local file, depending on the store.
 */
#include "checkprint/CheckLayoutFile.h"

#include "storage/Store.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

const QString CommonKey = QStringLiteral("todosOsBancos");
const QString BanksKey = QStringLiteral("bancos");
const QString DocumentName = Store::layoutsDocument();

} // namespace

CheckLayoutFile::CheckLayoutFile(const Store &store) : m_store(store) {}

QString CheckLayoutFile::path()
{
    return QDir(Store::current().folder()).filePath(DocumentName);
}

bool CheckLayoutFile::load(QString *error)
{
    // Reset first, so that a second load keeps no bank layout that has since left the document.
    m_common = CheckLayout::standard();
    m_banks.clear();
    QStringList refused;
    if (!read(&refused)) {
        m_common = CheckLayout::standard();
        m_banks.clear();
        *error = QStringLiteral("O arquivo de leiautes de cheque \"%1\" está danificado (%2). Será "
                                "usado o leiaute padrão; o arquivo foi mantido como está.")
                     .arg(m_store.documentPlace(DocumentName), refused.join(QStringLiteral("; ")));
    } else if (!refused.isEmpty()) {
        *error = QStringLiteral("O arquivo de leiautes de cheque \"%1\" está danificado; foram "
                                "recusados:\n%2\nO arquivo foi mantido como está e será guardado "
                                "como \".danificado\" antes de ser gravado de novo.")
                     .arg(m_store.documentPlace(DocumentName), refused.join(QLatin1Char('\n')));
    }
    // A single refused value is enough to mark the document as damaged, although the layouts that
    // could be read stay in use.
    m_damaged = !refused.isEmpty();
    return !m_damaged;
}

std::optional<QByteArray> CheckLayoutFile::contents(QStringList *refused) const
{
    if (m_store.isServer()) {
        QString error;
        const std::optional<QByteArray> document = m_store.readDocument(DocumentName, &error);
        if (!error.isEmpty())
            refused->append(error);
        return document;
    }
    QFile file(path());
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        refused->append(file.errorString());
        return std::nullopt;
    }
    // More than any layouts file could hold is not read: a file of layouts is a few kilobytes.
    constexpr qint64 Largest = 1 << 20;
    // Checked before readAll, so an oversized file never gets into memory; exactly 1048576 bytes
    // is still accepted.
    if (file.size() > Largest) {
        refused->append(QStringLiteral("maior que %1 bytes").arg(Largest));
        return std::nullopt;
    }
    return file.readAll();
}

// True also when single entries were refused, so load keeps the rest; false means that nothing in
// the document could be used.
bool CheckLayoutFile::read(QStringList *refused)
{
    const std::optional<QByteArray> json = contents(refused);
    // No contents and no reason means there is no document yet, which is not damage. This relies
    // on refused being empty on entry, as load passes it.
    if (!json)
        return refused->isEmpty();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        refused->append(QStringLiteral("%1 na posição %2")
                            .arg(parseError.errorString())
                            .arg(parseError.offset));
        return false;
    }
    if (!document.isObject()) {
        refused->append(QStringLiteral("não contém leiautes"));
        return false;
    }
    const QJsonObject root = document.object();
    // Problems go to a list of their own first, so that each can be prefixed with its owner, as in
    // "leiaute do banco "237": Valor, topo: ...". A value that is not an object becomes an empty
    // one, from which fromJson returns the standard layout.
    const auto layoutOf = [refused](const QJsonValue &value, const QString &whose) {
        QStringList problems;
        if (!value.isObject())
            problems << QStringLiteral("não é um leiaute; usado o padrão");
        const CheckLayout layout = CheckLayout::fromJson(value.toObject(), &problems);
        for (const QString &problem : problems)
            refused->append(QStringLiteral("leiaute %1: %2").arg(whose, problem));
        return layout;
    };
    if (root.contains(CommonKey))
        m_common = layoutOf(root.value(CommonKey), QStringLiteral("de todos os bancos"));
    const QJsonValue banks = root.value(BanksKey);
    if (!banks.isUndefined() && !banks.isObject())
        refused->append(QStringLiteral("\"%1\" não é um grupo de leiautes por código de banco; "
                                       "usado o leiaute de todos os bancos para todos")
                            .arg(BanksKey));
    const QJsonObject banksJson = banks.toObject();
    for (auto it = banksJson.constBegin(); it != banksJson.constEnd(); ++it) {
        bool isCode = false;
        // Leading zeros are dropped, so "001" is bank 1, while "abc" and "-5" are refused. If
        // "001" and "1" are both there, the later one in key order replaces the other.
        const int code = it.key().toInt(&isCode);
        if (!isCode || code < 0) {
            refused->append(QStringLiteral("leiaute do banco \"%1\": não é um código de banco; "
                                           "ignorado")
                                .arg(it.key()));
            continue;
        }
        m_banks.insert(code, layoutOf(it.value(), QStringLiteral("do banco \"%1\"").arg(it.key())));
    }
    return true;
}

bool CheckLayoutFile::save(QString *error)
{
    // The damaged document is the only copy of what was refused, so nothing is written unless it
    // was put aside.
    if (m_damaged && !moveDamagedAside(error))
        return false;
    QJsonObject banks;
    // Codes are padded to three digits, 1 becoming "001" and 341 staying as it is; read turns them
    // back into the same numbers.
    for (auto it = m_banks.constBegin(); it != m_banks.constEnd(); ++it)
        banks.insert(QStringLiteral("%1").arg(it.key(), 3, 10, QLatin1Char('0')),
                     it.value().toJson());
    const QJsonObject root{{CommonKey, m_common.toJson()}, {BanksKey, banks}};
    const QByteArray contents = QJsonDocument(root).toJson(QJsonDocument::Indented);
    if (m_store.isServer())
        return m_store.writeDocument(DocumentName, contents, error);
    // Every byte written and flushed, or the old file stays. The flush is checked here: when it
    // fails, QSaveFile's commit does not notice and puts the cut file in place.
    QSaveFile file(path());
    // The order matters: commit, which replaces the old file, is reached only after the full write
    // and the flush have succeeded.
    if (file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() &&
        file.flush() && file.commit())
        return true;
    file.cancelWriting();
    *error = QStringLiteral("Não foi possível gravar os leiautes de cheque em \"%1\": %2. O "
                            "arquivo anterior ficou como estava.")
                 .arg(QDir::toNativeSeparators(path()), file.errorString());
    return false;
}

bool CheckLayoutFile::moveDamagedAside(QString *error)
{
    if (m_store.isServer()) {
        if (!m_store.setDocumentAside(DocumentName).isEmpty()) {
            // Cleared so that the next save does not put the newly written, good document aside as
            // well.
            m_damaged = false;
            return true;
        }
        *error = QStringLiteral("Não foi possível guardar o documento danificado %1.")
                     .arg(m_store.documentPlace(DocumentName));
        return false;
    }
    QString aside = path() + QStringLiteral(".danificado");
    // Tries ".danificado", then ".danificado2", ".danificado3" and so on, so copies kept from
    // earlier damage are not replaced.
    for (int n = 2; QFile::exists(aside); ++n)
        aside = path() + QStringLiteral(".danificado%1").arg(n);
    // A file that has vanished since it was loaded leaves nothing to keep, which counts as
    // success.
    if (!QFile::exists(path()) || QFile::rename(path(), aside)) {
        m_damaged = false;
        return true;
    }
    *error = QStringLiteral("Não foi possível guardar o arquivo danificado \"%1\" como \"%2\".")
                 .arg(QDir::toNativeSeparators(path()), QDir::toNativeSeparators(aside));
    return false;
}

CheckLayout CheckLayoutFile::layoutFor(int bankCode) const
{
    // Negative codes are refused on reading, so a check with NoBankCode gets the common layout
    // unless one was set for -1 in memory.
    return m_banks.value(bankCode, m_common);
}
