/*
 * Words a cursor's failures, keeps the latest in m_last and passes it to m_tell. SQL errors go
 * through reportSql, where the engine decides whether they mean damage; damage is told once per
 * place, other failures each time.
 */
#include "storage/CursorErrors.h"

#include "storage/TableEngine.h"

#include <QCoreApplication>
#include <QSet>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("TableCursor", text);
}

} // namespace

CursorErrors::CursorErrors(const QString &tableName, const TableEngine *engine, Tell tell)
    : m_tableName(tableName), m_engine(engine), m_tell(std::move(tell))
{
}

void CursorErrors::report(const QString &text)
{
    m_last = text;
    m_tell(text);
}

void CursorErrors::reportDamage(const QString &text)
{
    // Shared by every cursor of the program. A repeat still updates m_last; it is just not told
    // again.
    static QSet<QString> told;
    m_last = text + tr("\r\nRestaure uma cópia de segurança (Segurança > Restaurar Cópia…).");
    const QString place = m_engine->place();
    if (!told.contains(place)) {
        told.insert(place);
        m_tell(m_last);
    }
}

QString CursorErrors::reportSql(const QString &failure, const QSqlError &error)
{
    if (m_engine->isDamage(error))
        reportDamage(tr("A tabela %1 está danificada: %2").arg(m_tableName, error.text()));
    else
        report(failure.arg(m_tableName, m_engine->errorText(error)));
    return m_last;
}

QString CursorErrors::reportRead(const QSqlError &error)
{
    return reportSql(tr("Não foi possível ler a tabela %1: %2"), error);
}

void CursorErrors::reportUnreadable(const QVector<RecordCache::Failure> &failures)
{
    // Rows count from 0: if rows 4 and 9 are the first damage met at this place, only record 5 is
    // told, while last() ends up naming record 10.
    for (const RecordCache::Failure &failure : failures) {
        if (failure.damaged)
            reportDamage(tr("A tabela %1 está danificada: o registro %2 não pode ser lido (%3).")
                             .arg(m_tableName)
                             .arg(failure.row + 1)
                             .arg(failure.error.text()));
        else
            reportRead(failure.error);
    }
}
