#include "format/FieldFormat.h"

#include "core/Money.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

namespace {

// The locale's short date format with the year always in four digits.
QString shownDateFormat()
{
    static const QRegularExpression year(QStringLiteral("y+"));
    return QLocale().dateFormat(QLocale::ShortFormat).replace(year, QStringLiteral("yyyy"));
}

// The format typed dates are read in: the shown one, with a day and a month of one digit too.
QString typedDateFormat()
{
    return shownDateFormat()
        .replace(QLatin1String("dd"), QLatin1String("d"))
        .replace(QLatin1String("MM"), QLatin1String("M"));
}

// A year typed in two digits is one of 2000 to 2099, whatever the locale: "20" is put before the
// group of digits that stands where the format has its year.
QString withCentury(const QString &text, const QString &format)
{
    static const QRegularExpression fields(QStringLiteral("d+|M+|y+"));
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    int yearField = -1;
    int fieldCount = 0;
    for (auto it = fields.globalMatch(format); it.hasNext(); ++fieldCount) {
        if (it.next().captured().startsWith(QLatin1Char('y')))
            yearField = fieldCount;
    }
    QList<QRegularExpressionMatch> groups;
    for (auto it = digits.globalMatch(text); it.hasNext();)
        groups << it.next();
    if (yearField < 0 || groups.size() != fieldCount || groups.at(yearField).capturedLength() != 2)
        return text;
    return QString(text).insert(groups.at(yearField).capturedStart(), QLatin1String("20"));
}

// Digits typed without separators, six with a two-digit year or eight with a four-digit one
// ("231226", "23122026"), laid into the format's places: day and month take two digits each,
// the year the rest. Any other text is returned as it is.
QString withSeparators(const QString &text, const QString &format)
{
    static const QRegularExpression onlyDigits(QStringLiteral("^\\d{6}(\\d\\d)?$"));
    static const QRegularExpression fields(QStringLiteral("d+|M+|y+"));
    if (!onlyDigits.match(text).hasMatch())
        return text;
    const int yearDigits = int(text.size()) - 4;
    QString laid;
    qsizetype taken = 0;
    qsizetype copied = 0;
    for (auto it = fields.globalMatch(format); it.hasNext();) {
        const QRegularExpressionMatch field = it.next();
        const int digits = field.captured().startsWith(QLatin1Char('y')) ? yearDigits : 2;
        laid += format.mid(copied, field.capturedStart() - copied) + text.mid(taken, digits);
        taken += digits;
        copied = field.capturedEnd();
    }
    return laid + format.mid(copied);
}

} // namespace

QString FieldFormat::dateText(const QDate &date)
{
    return QLocale().toString(date, shownDateFormat());
}

QString FieldFormat::amountText(Money amount)
{
    return amount.toString(QLocale());
}

QString FieldFormat::currencyText(Money amount)
{
    return amount.toCurrencyString(QLocale());
}

QString FieldFormat::displayText(const FieldDef &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (field.type) {
    case FieldDef::Type::Integer:
        return QString::number(value.toInt());
    case FieldDef::Type::Date:
        return dateText(value.toDate());
    case FieldDef::Type::Currency: {
        const Money amount = Money::fromVariant(value);
        return amount.isValid() ? currencyText(amount)
                                : QLocale().toCurrencyString(value.toDouble());
    }
    case FieldDef::Type::String:
    case FieldDef::Type::Memo:
        break;
    }
    return value.toString();
}

QString FieldFormat::editText(const FieldDef &field, const QVariant &value)
{
    const Money amount = Money::fromVariant(value);
    if (field.type != FieldDef::Type::Currency || value.isNull() || !amount.isValid())
        return displayText(field, value);
    return amount.toString(QLocale(), false);
}

bool FieldFormat::fromText(const FieldDef &field, const QString &text, QVariant *value,
                           QString *error)
{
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
        const Money amount = Money::fromText(typed, locale);
        ok = amount.isValid();
        if (ok)
            *value = QVariant::fromValue(amount);
        else
            *error = QObject::tr("'%1' não é um valor válido.").arg(typed);
        break;
    }
    case FieldDef::Type::Date: {
        const QString format = typedDateFormat();
        const QDate date =
            locale.toDate(withCentury(withSeparators(typed, format), format), format);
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
