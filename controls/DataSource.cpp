/*
 * Connects one table cursor to the user and to the bound controls. The constructor does all the
 * wiring: the cursor's updatingRecord is passed on as writingPendingText, its errors and messages
 * go to the Application, and a conflicting write comes back through writeAnyway() as a question.
 * The cursor is never replaced afterwards.
 */
#include "controls/DataSource.h"

#include "platform/Application.h"
#include "storage/TableCursor.h"

DataSource::DataSource(TableCursor *cursor, QObject *parent) : QObject(parent), m_cursor(cursor)
{
    if (!m_cursor)
        return;
    // One signal drives the other, so the cursor's own flag pointer reaches the controls and a
    // refusal travels back to it.
    connect(m_cursor, &TableCursor::updatingRecord, this, &DataSource::writingPendingText);
    Application *application = Application::instance();
    connect(m_cursor, &TableCursor::errorOccurred, application, &Application::showError);
    connect(m_cursor, &TableCursor::messageOccurred, application, &Application::showMessage);
    m_cursor->setConflictHandler(
        [this](const TableCursor::PostOutcome &outcome) { return writeAnyway(outcome); });
}

bool DataSource::writePendingText()
{
    // Starts as true because a listener only ever lowers it; with no control bound, the answer
    // stays true.
    bool accepted = true;
    emit writingPendingText(&accepted);
    return accepted;
}

bool DataSource::writeAnyway(const TableCursor::PostOutcome &outcome) const
{
    const QString table = m_cursor->tableName();
    if (outcome.kind == TableCursor::PostOutcome::Kind::DeletedElsewhere)
        return Application::instance()->askQuestion(
            tr("Outro programa excluiu este registro da tabela %1 depois que ele foi lido.\r\n"
               "Deseja gravá-lo novamente como um novo registro?\r\nSe não, as suas alterações "
               "serão descartadas.")
                .arg(table));
    return Application::instance()->askQuestion(
        tr("Outro programa alterou este registro da tabela %1 depois que ele foi lido (%2).\r\n"
           "Deseja gravar as suas alterações por cima?\r\nSe não, elas serão descartadas e o "
           "registro gravado será mostrado.")
            .arg(table, outcome.fields.join(", ")));
}
