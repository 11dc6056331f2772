#include "format/CsvWriter.h"

#include "core/Money.h"

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QObject>
#include <QSaveFile>

#include <algorithm>

namespace {

// Rows between two reports of progress.
constexpr int ProgressStep = 1000;

QString quotedIfNeeded(const QString &text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// True when a spreadsheet could read the text as something other than that text: a formula (it
// starts with "=", "+", "-" or "@", or a tab or line break before one), a number, a code whose
// leading zeros would go, a date, a time, a percentage (each of them has a digit) or a truth value.
bool spreadsheetWouldConvert(const QString &text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r\n");
    static const QStringList truths = {QStringLiteral("verdadeiro"), QStringLiteral("falso"),
                                       QStringLiteral("true"), QStringLiteral("false")};
    if (text.isEmpty())
        return false;
    if (formulaStarts.contains(text.front()) || truths.contains(text.trimmed().toLower()))
        return true;
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

// A text cell as a formula that gives back exactly the text: ="..." with its quotes doubled and
// its line breaks as CHAR(10) and CHAR(13) (a line break inside the quotes would stop the
// spreadsheet from reading it as a formula). The spreadsheet shows the text itself and
// evaluates nothing else.
QString textCell(const QString &text)
{
    if (!spreadsheetWouldConvert(text))
        return quotedIfNeeded(text);
    QString formula = QStringLiteral("=\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            formula += QLatin1String("\"\"");
        else if (c == QLatin1Char('\n'))
            formula += QLatin1String("\"&CHAR(10)&\"");
        else if (c == QLatin1Char('\r'))
            formula += QLatin1String("\"&CHAR(13)&\"");
        else
            formula += c;
    }
    return quotedIfNeeded(formula + QLatin1Char('"'));
}

} // namespace

QString CsvWriter::cell(const FieldDef &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (field.type) {
    case FieldDef::Type::Integer:
        return QString::number(value.toInt());
    case FieldDef::Type::Currency: {
        const Money amount = Money::fromVariant(value);
        const QString number = amount.isValid() ? amount.toString(QLocale(QLocale::C), false)
                                                : QString::number(value.toDouble(), 'f', 2);
        return QString(number).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case FieldDef::Type::Date:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldDef::Type::String:
    case FieldDef::Type::Memo:
        break;
    }
    return textCell(value.toString());
}

bool CsvWriter::write(const QString &file, const QList<FieldDef> &fields, int rows,
                      const Value &value, const Progress &progress, QString *error)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) ||
        !out.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        *error = QObject::tr("Não foi possível gravar o arquivo %1: %2")
                     .arg(QDir::toNativeSeparators(file), out.errorString());
        return false;
    }
    const QLatin1String separator(";");
    const QLatin1String lineEnd("\r\n");
    QString text;
    text += QChar(0xFEFF);
    for (int f = 0; f < fields.size(); ++f) {
        if (f > 0)
            text += separator;
        text += quotedIfNeeded(fields.at(f).name);
    }
    text += lineEnd;
    for (int row = 0; row < rows; ++row) {
        for (int f = 0; f < fields.size(); ++f) {
            if (f > 0)
                text += separator;
            text += cell(fields.at(f), value(row, f));
        }
        text += lineEnd;
        if ((row + 1) % ProgressStep == 0 || row + 1 == rows) {
            out.write(text.toUtf8());
            text.clear();
            if (progress && !progress(row + 1)) {
                out.cancelWriting();
                *error = QObject::tr("A exportação foi interrompida.");
                return false;
            }
        }
    }
    out.write(text.toUtf8());
    if (out.commit())
        return true;
    *error = QObject::tr("Não foi possível gravar o arquivo %1: %2")
                 .arg(QDir::toNativeSeparators(file), out.errorString());
    return false;
}
