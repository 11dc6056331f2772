#pragma once

#include <QString>
#include <QStringList>

// What writing a record came to; true when it was written.
struct PostOutcome
{
    enum class Kind
    {
        Written,
        Failed,
        ChangedElsewhere,
        DeletedElsewhere
    };
    Kind kind = Kind::Written;
    // Failed: the failure's text, also emitted as errorOccurred.
    QString error;
    // ChangedElsewhere: the fields another copy changed since the record was read.
    QStringList fields;

    explicit operator bool() const { return kind == Kind::Written; }
};
