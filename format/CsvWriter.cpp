#include "format/CsvWriter.h"

#include "core/Money.h"

#include <QDate>
#include <QDir>
#include <QObject>
#include <QSaveFile>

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

} // namespace

QString CsvWriter::cell(const FieldDef &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (field.type) {
    case FieldDef::Type::Integer:
        return QString::number(value.toInt());
    case FieldDef::Type::Currency:
        return QString::number(Money::rounded(value.toDouble()), 'f', 2)
            .replace(QLatin1Char('.'), QLatin1Char(','));
    case FieldDef::Type::Date:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldDef::Type::String:
    case FieldDef::Type::Memo:
        break;
    }
    return quotedIfNeeded(value.toString());
}

bool CsvWriter::write(const QString &file, const QList<FieldDef> &fields, int rows,
                      const Value &value, const Progress &progress, QString *error)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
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
