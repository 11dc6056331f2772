#pragma once

#include "storage/TableCursor.h"

#include <QStringList>

// Records what the cursors it watches report, and answers their conflicts from answers in turn,
// with no once they run out.
struct CursorReports
{
    void watch(TableCursor *cursor)
    {
        QObject::connect(cursor, &TableCursor::errorOccurred, cursor,
                         [this](const QString &text) { errors << text; });
        cursor->setConflictHandler([this](const TableCursor::PostOutcome &outcome) {
            questions << outcome.fields.join(", ");
            return !answers.isEmpty() && answers.takeFirst();
        });
    }

    QStringList errors;
    QStringList questions;
    QList<bool> answers;
};
