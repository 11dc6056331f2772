#pragma once

#include "TableContents.h"
#include "TestDataDir.h"

#include <QFile>
#include <QtTest>

// A bank table of 100 banks ("Banco 1" ... "Banco 100", city "Cidade N") whose bank number
// DamagedRow + 1 has a remark long enough to spill onto pages of its own, one of which is then
// zeroed, as a disk error would leave it. Every other record stays intact.
namespace DamagedTable {

constexpr int Records = 100;
constexpr int DamagedRow = 9;

inline void make(const TestDataDir &dir)
{
    QList<QList<QPair<QString, QVariant>>> records;
    for (int i = 1; i <= Records; ++i) {
        QList<QPair<QString, QVariant>> record = {{"Nome", QString("Banco %1").arg(i)},
                                                  {"Cidade", QString("Cidade %1").arg(i)}};
        if (i == DamagedRow + 1)
            record.append({"Obs", QString(20000, QLatin1Char('Z'))});
        records.append(record);
    }
    TableContents::fill("TblBanco.DB", records);

    QFile file(dir.file("TblBanco.DB"));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const int pageSize = (uchar(bytes.at(16)) << 8) | uchar(bytes.at(17));
    // A spill page holds the number of the next one, then nothing but the remark's letters.
    const QByteArray letters(pageSize - 4, 'Z');
    for (int offset = 0; offset + pageSize <= bytes.size(); offset += pageSize) {
        if (bytes.mid(offset + 4, pageSize - 4) == letters) {
            QVERIFY(file.seek(offset));
            QCOMPARE(file.write(QByteArray(pageSize, '\0')), qint64(pageSize));
            return;
        }
    }
    QFAIL("no page of the long remark was found");
}

} // namespace DamagedTable
