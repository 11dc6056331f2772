#pragma once

#include <QJsonObject>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>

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

    // What a value of a layout may be, in millimetres (font sizes in points): each position and
    // width within the check, the font legible and within a line, the check on the A4 sheet, the
    // offset within two centimetres either way.
    struct Range
    {
        double minimum;
        double maximum;
        bool contains(double value) const { return value >= minimum && value <= maximum; }
    };
    static constexpr double CheckWidth = 175;
    static constexpr double CheckHeight = 80;
    static constexpr Range LeftRange{0, CheckWidth};
    static constexpr Range TopRange{0, CheckHeight};
    static constexpr Range WidthRange{0, CheckWidth};
    static constexpr Range FontRange{6, 24};
    static constexpr Range SheetLeftRange{0, 210 - CheckWidth};
    static constexpr Range SheetTopRange{0, 297 - CheckHeight};
    static constexpr Range OffsetRange{-20, 20};

    std::array<Field, FieldCount> fields;
    Sheet sheet = Sheet::Check;
    QPointF sheetPosition; // the check's top left corner on the A4 sheet
    QPointF offset;        // moves the whole form, to match how a printer feeds it

    // The layout for the standard Brazilian check, serving every bank without a layout of its own.
    static CheckLayout standard();
    // The name a field is shown under.
    static QString fieldName(FieldId id);

    QJsonObject toJson() const;
    // Every value of json is checked: one missing keeps its standard value, and one of the wrong
    // kind or out of its range is refused, the standard value used instead, with a sentence
    // naming it and that value appended to refused.
    static CheckLayout fromJson(const QJsonObject &json, QStringList *refused);

    bool operator==(const CheckLayout &other) const;
};
