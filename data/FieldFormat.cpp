/*
 * Turns field values into text and typed text back into values, with dates and amounts following
 * the default locale. An invalid or null value stands for an empty field and becomes empty text,
 * and fromText turns empty text back into an invalid value. Nothing is kept between calls.
 */
#include "FieldFormat.h"

#include <QDate>
#include <QLocale>

#include <cmath>

QString FieldFormat::displayText(const FieldDef &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const QLocale locale;
    switch (field.type) {
    case FieldDef::Type::Integer:
        return QString::number(value.toInt());
    case FieldDef::Type::Date:
        return locale.toString(value.toDate(), QLocale::ShortFormat);
    case FieldDef::Type::Currency:
        return locale.toCurrencyString(value.toDouble());
    case FieldDef::Type::String:
    case FieldDef::Type::Memo:
        break;
    }
    return value.toString();
}

QString FieldFormat::editText(const FieldDef &field, const QVariant &value)
{
    if (field.type != FieldDef::Type::Currency || !value.isValid() || value.isNull())
        return displayText(field, value);
    QLocale locale;
    // Under a Brazilian locale 1234.5 becomes "1234,50" here, where displayText gives "R$
    // 1.234,50".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value.toDouble(), 'f', 2);
}

bool FieldFormat::fromText(const FieldDef &field, const QString &text, QVariant *value,
                           QString *error)
{
    // Spaces count as content in text fields, so a lone space is kept there but leaves a number or
    // date empty.
    const QString typed = field.type == FieldDef::Type::String || field.type == FieldDef::Type::Memo
                              ? text
                              : text.trimmed();
    if (typed.isEmpty()) {
        *value = QVariant();
        return true;
    }
    const QLocale locale;
    bool ok = true;
    switch (field.type) {
    case FieldDef::Type::Integer: {
        const int number = locale.toInt(typed, &ok);
        if (ok)
            *value = number;
        else
            *error = QObject::tr("'%1' não é um número inteiro válido.").arg(typed);
        break;
    }
    case FieldDef::Type::Currency: {
        const double amount = locale.toDouble(typed, &ok);
        // The number parser also takes words such as "inf" and "nan", which are no amounts.
        ok = ok && std::isfinite(amount);
        if (ok)
            *value = amount;
        else
            *error = QObject::tr("'%1' não é um valor válido.").arg(typed);
        break;
    }
    case FieldDef::Type::Date: {
        // The short format, with a day and a month of one digit accepted too ("1/2/2026"), and a
        // year of two digits taken as one of this century ("1/2/26").
        QString format = locale.dateFormat(QLocale::ShortFormat);
        // In Qt a single d or M reads one or two digits, so dd/MM/yyyy turned into d/M/yyyy takes
        // both "1/2/2026" and "01/02/2026".
        format.replace(QLatin1String("dd"), QLatin1String("d"))
            .replace(QLatin1String("MM"), QLatin1String("M"));
        QDate date = locale.toDate(typed, format);
        if (!date.isValid() && format.contains(QLatin1String("yyyy"))) {
            QString shortYear = format;
            shortYear.replace(QLatin1String("yyyy"), QLatin1String("yy"));
            // Qt reads yy as a year of the 1900s: "26" gives 1926, and the added century makes it
            // 2026. An invalid date stays invalid.
            date = locale.toDate(typed, shortYear).addYears(100);
        }
        ok = date.isValid();
        if (ok)
            *value = date;
        else
            *error = QObject::tr("'%1' não é uma data válida.").arg(typed);
        break;
    }
    case FieldDef::Type::String:
    case FieldDef::Type::Memo:
        *value = typed;
        break;
    }
    return ok;
}
