/*
 * Runs the separate reader program on one Paradox file and turns its output into typed records.
 * The output is one JSON document per line: an object naming the table and the number of records,
 * an array for each record, and a closing object that repeats the number. read() starts and times
 * the process, parse() walks the lines and toValue() converts each cell by its field's type. A
 * table comes back either whole or with an error and no records, even when the reader crashes.
 */
#include "paradox/ParadoxReader.h"

#include "core/Money.h"
#include "paradox/RowFormat.h"
#include "storage/TableDefinition.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>

namespace {

// Like timeLimit(), shared by every read() and guarded by no lock; ParadoxFolder::read() calls
// read() from several threads, so set both before reading starts.
QString &programOverride()
{
    static QString program;
    return program;
}

int &timeLimit()
{
    static int limit = ParadoxReader::DefaultTimeLimitMs;
    return limit;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("ParadoxReader", text);
}

// A value of the reader's output as the field's type; an invalid QVariant when it is not one.
QVariant toValue(const FieldDef &field, const QJsonValue &value, bool *ok)
{
    *ok = true;
    // An empty field is valid for every type.
    if (value.isNull())
        return QVariant();
    switch (field.type) {
    // toInt() gives 0 for a number that is not a whole int, so 12.5 is compared with 0 and
    // refused, while 12 equals itself and passes.
    case FieldDef::Type::Integer:
        *ok = value.isDouble() && value.toDouble() == double(value.toInt());
        return value.toInt();
    case FieldDef::Type::Currency:
        *ok = value.isDouble();
        {
            // Rounded to whole cents as a typed amount is; one too large to carry cents stays.
            const Money money = Money::fromDouble(value.toDouble());
            return money.isValid() ? money.toDouble() : value.toDouble();
        }
    case FieldDef::Type::Date: {
        const QDate date = QDate::fromString(value.toString(), Qt::ISODate);
        *ok = date.isValid();
        return date;
    }
    case FieldDef::Type::String:
    case FieldDef::Type::Memo:
        *ok = value.isString();
        return value.toString();
    }
    *ok = false;
    return QVariant();
}

// Reads the reader's output into table; false with the reason when it is not whole.
bool parse(const QByteArray &output, ParadoxTable &table, QString *reason)
{
    const QList<QByteArray> lines = output.split('\n');
    qsizetype line = 0;
    const auto next = [&] {
        // Past the last line, as on a line that is not JSON, the document is neither object nor
        // array, and the record loop below ends on it.
        return line < lines.size() ? QJsonDocument::fromJson(lines.at(line++)) : QJsonDocument();
    };
    const QJsonObject head = next().object();
    if (head.contains(RowFormat::Error)) {
        *reason = head.value(RowFormat::Error).toString();
        return false;
    }
    table.table = TableDefinition::find(head.value(RowFormat::Table).toString());
    table.codePage = head.value(RowFormat::CodePage).toInt();
    // -1 marks a missing or non-numeric count, so that a real 0, an empty table, is accepted.
    const int count = head.value(RowFormat::Records).toInt(-1);
    if (!table.table || count < 0) {
        *reason = tr("o leitor de tabelas Paradox deu uma resposta que não se entende");
        return false;
    }
    const QList<FieldDef> &fields = table.table->fields();
    table.records.reserve(count);
    for (;;) {
        const QJsonDocument document = next();
        if (document.isObject()) {
            const QJsonObject last = document.object();
            if (last.contains(RowFormat::Error)) {
                *reason = last.value(RowFormat::Error).toString();
                return false;
            }
            // Only a closing object whose number matches both the header and the records kept
            // makes the table whole. Output cut after 2 of 5 records ends the loop and is reported
            // as stopped at record 3 of 5.
            if (last.value(RowFormat::End).toInt(-1) == count && table.records.size() == count)
                return true;
        }
        const QJsonArray row = document.array();
        if (!document.isArray() || row.size() != fields.size() || table.records.size() == count)
            break;
        QVariantList record;
        record.reserve(fields.size());
        bool ok = true;
        for (int i = 0; ok && i < fields.size(); ++i)
            record << toValue(fields.at(i), row.at(i), &ok);
        if (!ok)
            break;
        table.records << record;
    }
    *reason = tr("a leitura parou no registro %1 de %2").arg(table.records.size() + 1).arg(count);
    return false;
}

} // namespace

QString ParadoxReader::program()
{
    if (!programOverride().isEmpty())
        return programOverride();
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("talvix-paradox.exe");
#else
    const QString name = QStringLiteral("talvix-paradox");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

void ParadoxReader::setProgram(const QString &program)
{
    programOverride() = program;
}

void ParadoxReader::setTimeLimit(int milliseconds)
{
    // Zero or a negative value brings back the default.
    timeLimit() = milliseconds > 0 ? milliseconds : DefaultTimeLimitMs;
}

ParadoxTable ParadoxReader::read(const QString &file)
{
    ParadoxTable table;
    table.file = file;
    QString reason;
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program(), {QFileInfo(file).absoluteFilePath()}, QIODevice::ReadOnly);
    if (!process.waitForStarted()) {
        reason = tr("o leitor de tabelas Paradox %1 não pôde ser iniciado (%2)")
                     .arg(QDir::toNativeSeparators(program()), process.errorString());
    } else if (!process.waitForFinished(timeLimit())) {
        process.kill();
        // Lets the killed process end before the QProcess is destroyed.
        process.waitForFinished();
        reason = tr("o leitor de tabelas Paradox não terminou em %1 segundos e foi interrompido")
                     .arg(QLocale().toString(timeLimit() / 1000.0));
    } else if (process.exitStatus() == QProcess::CrashExit) {
        reason = tr("o leitor de tabelas Paradox parou de funcionar ao ler o arquivo");
    } else if (parse(process.readAllStandardOutput(), table, &reason) && process.exitCode() != 0) {
        // Reached only with whole output; otherwise parse() has already set the reason, which may
        // be the reader's own message.
        reason = tr("o leitor de tabelas Paradox terminou com erro %1").arg(process.exitCode());
    }
    if (!reason.isEmpty()) {
        // Records parsed before the failure are dropped, and ParadoxImport relies on error being
        // set whenever table is null.
        table.table = nullptr;
        table.records.clear();
        table.error = tr("A tabela %1 não pode ser importada: %2.")
                          .arg(QDir::toNativeSeparators(file), reason);
    }
    return table;
}
