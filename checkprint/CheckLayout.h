#pragma once

#include <QJsonObject>
#include <QPointF>
#include <QString>

#include <array>
#include <optional>

// Where each filled-in text of a check goes on the bank's check form, and how the form sits on the
// paper. Positions are millimetres from the check's top left corner.
struct CheckLayout
{
    enum FieldId
    {
        Amount,      // the amount box of the top line
        WordsFirst,  // first words line, after the printed "Pague por este cheque a quantia de"
        WordsSecond, // second words line
        Payee,
        City,
        Day,
        Month,
        Year,
        GoodFor, // "Bom para" of a post-dated check
        FieldCount
    };

    struct Field
    {
        double left = 0;
        double top = 0; // top of the text's line
        double width = 0;
        double fontSize = 10; // points
    };

    enum class Sheet
    {
        Check, // the check is fed as a sheet of its own size
        A4     // the check is held on an A4 sheet at sheetPosition
    };

    std::array<Field, FieldCount> fields;
    Sheet sheet = Sheet::Check;
    QPointF sheetPosition; // the check's top left corner on the A4 sheet
    QPointF offset;        // moves the whole form, to match how a printer feeds it

    // The layout for the standard Brazilian check, serving every bank without a layout of its own.
    static CheckLayout standard();
    // The name a field is shown under.
    static QString fieldName(FieldId id);

    QJsonObject toJson() const;
    // A field or setting missing from json keeps its standard value; a value of the wrong kind
    // makes the whole layout unreadable, with the reason in error.
    static std::optional<CheckLayout> fromJson(const QJsonObject &json, QString *error);

    bool operator==(const CheckLayout &other) const;
};
