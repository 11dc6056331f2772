#pragma once

#include "ParadoxWriter.h"
#include "TestDataDir.h"
#include "paradox/ParadoxReader.h"
#include "storage/TableCursor.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <memory>

// Tables of the earlier program as its files hold them, written with pxlib, and what importing
// them must give.
namespace ParadoxTables {

using Records = QList<QVariantList>;
inline const QVariant Empty;

inline QString repeated(const QString &piece, int length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

// Banks with every edge a text, an integer and a memo have: full-length names with accents and
// the signs Windows-1252 has beyond Latin-1, the largest and smallest integers, memos that fit in
// the record, that just do not, that go into small and large blocks of the .MB file, and empty.
inline Records banks()
{
    const QString longName = repeated(QStringLiteral("Banco Ação Ônibus € — "), 100);
    return {
        {1, longName, QStringLiteral("Rua da Conceição, nº 5 “fundos”"),
         QStringLiteral("São Paulo"), QStringLiteral("SP"), QStringLiteral("01234-567"),
         QStringLiteral("Observações: cliente desde 1998.")},
        {std::numeric_limits<int>::max(), QStringLiteral("Caixa Econômica"), Empty, Empty, Empty,
         Empty, repeated(QStringLiteral("linha com acentuação çãé\r\n"), 5000)},
        {-std::numeric_limits<int>::max(), Empty, Empty, Empty, Empty, Empty, Empty},
        {0, QStringLiteral("Exatamente 240"), Empty, Empty, Empty, Empty,
         repeated(QStringLiteral("à"), 240)},
        {Empty, QStringLiteral("Um além de 240"), Empty, Empty, Empty, Empty,
         repeated(QStringLiteral("é"), 241)},
        {7, QStringLiteral("Memo médio"), Empty, Empty, Empty, Empty,
         repeated(QStringLiteral("médio "), 1000)},
    };
}

// Issued checks with odd dates and amounts on the edges of the cents rule; the words as the
// earlier program wrote them.
inline Records issued()
{
    return {
        {10, QStringLiteral("Banco do Brasil"), QStringLiteral("1234-5"),
         QStringLiteral("12345678-90"), QDate(2000, 2, 29), 1.005,
         QStringLiteral("Um Real e Um Centavo."), QStringLiteral("José da Silva"),
         QDate(1999, 12, 31), QStringLiteral("29"), QStringLiteral("Fevereiro"),
         QStringLiteral("00"), QStringLiteral("São João")},
        {11, Empty, Empty, Empty, Empty, 0.015, Empty, Empty, Empty, Empty, Empty, Empty, Empty},
        {12, QStringLiteral("Itaú"), Empty, Empty, QDate(1, 1, 1), -2.675, Empty, Empty,
         QDate(9999, 12, 31), Empty, Empty, Empty, Empty},
        {13, Empty, Empty, Empty, QDate(2026, 12, 25), 123456789012.345,
         QStringLiteral("Um Mil,  e Quinhentos Reais."), Empty, Empty, Empty, Empty, Empty, Empty},
        {14, Empty, Empty, Empty, Empty, -0.005, Empty, Empty, Empty, Empty, Empty, Empty, Empty},
        {15, Empty, Empty, Empty, Empty, 1e300, Empty, Empty, Empty, Empty, Empty, Empty, Empty},
        {16, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty},
    };
}

// The amounts of issued() once imported: rounded to cents as a typed amount is.
inline const QList<QVariant> issuedAmounts = {1.01,  0.02,  -2.68, 123456789012.35,
                                              -0.01, 1e300, Empty};

inline Records received()
{
    return {
        {1, QStringLiteral("Bradesco"), QStringLiteral("0001"), QStringLiteral("999"),
         QDate(2024, 2, 29), 1500.0, QStringLiteral("Um Mil,  e Quinhentos Reais."),
         QStringLiteral("Ana Lúcia"), QDate(2024, 3, 1)},
        {2, Empty, Empty, Empty, Empty, 0.125, Empty, Empty, Empty},
    };
}

inline Records withAmounts(Records records, int field, const QList<QVariant> &amounts)
{
    for (int i = 0; i < records.size(); ++i)
        records[i][field] = amounts.at(i);
    return records;
}

inline QString memoOf(const QString &table)
{
    return QFileInfo(table).path() + QLatin1Char('/') + QFileInfo(table).completeBaseName() +
           QStringLiteral(".MB");
}

inline void writeTable(const QString &dir, const QString &name, const Records &records)
{
    const QString file = QDir(dir).filePath(name);
    const bool memos = name.startsWith(QLatin1String("TblBanco"), Qt::CaseInsensitive);
    QVERIFY(ParadoxWriter::write(file, ParadoxWriter::layoutOf(name), records,
                                 memos ? memoOf(file) : QString()));
}

inline void writeAll(const QString &dir)
{
    writeTable(dir, QStringLiteral("TblBanco.DB"), banks());
    writeTable(dir, QStringLiteral("TblChEmitido.db"), issued());
    writeTable(dir, QStringLiteral("TblChRecebido.DB"), received());
}

// Every file of dir with the hash of its bytes.
inline QMap<QString, QByteArray> hashes(const QString &dir)
{
    QMap<QString, QByteArray> all;
    for (const QFileInfo &entry : QDir(dir).entryInfoList(QDir::Files)) {
        QFile file(entry.filePath());
        if (file.open(QIODevice::ReadOnly))
            all.insert(entry.fileName(),
                       QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return all;
}

// Every record of a table of ours in its order, as a fresh cursor reads it.
inline Records stored(const QString &table)
{
    const TableDefinition &definition = *TableDefinition::find(table);
    QList<QVariantList> columns;
    TableCursor cursor(table);
    if (!cursor.open())
        return {};
    for (const FieldDef &field : definition.fields())
        columns << cursor.fieldValues(field.name);
    Records records(columns.first().size());
    for (const QVariantList &column : columns) {
        for (int i = 0; i < column.size(); ++i)
            records[i] << column.at(i);
    }
    return records;
}

inline void compareRecords(const Records &actual, const Records &expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        QCOMPARE(actual.at(r).size(), expected.at(r).size());
        for (int f = 0; f < expected.at(r).size(); ++f) {
            const QVariant &got = actual.at(r).at(f);
            const QVariant &want = expected.at(r).at(f);
            if (got.isNull() != want.isNull() ||
                (!want.isNull() && got.toString() != want.toString()))
                QFAIL(qPrintable(QStringLiteral("record %1, field %2: %3 instead of %4")
                                     .arg(r + 1)
                                     .arg(f + 1)
                                     .arg(got.isNull() ? "~" : got.toString().left(60),
                                          want.isNull() ? "~" : want.toString().left(60))));
        }
    }
}

} // namespace ParadoxTables

// Base of the Paradox suites: each test function gets its own data directory and a folder for
// the earlier program's tables, and reads them with the reader program built beside the suite.
class ParadoxFixture : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<QTemporaryDir> m_source;

private slots:
    void init()
    {
        m_data = std::make_unique<TestDataDir>();
        m_source = std::make_unique<QTemporaryDir>();
        ParadoxReader::setProgram(QStringLiteral(TALVIX_PARADOX_READER));
        ParadoxReader::setTimeLimit(0);
    }

    void cleanup()
    {
        m_source.reset();
        m_data.reset();
    }
};
