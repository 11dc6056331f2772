#pragma once

#include "core/ValorPorExtenso.h"
#include "storage/DatabaseDirectory.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <list>

// The temporary data directories of a benchmark, the one in use last.
inline std::list<QTemporaryDir> &dataHomes()
{
    static std::list<QTemporaryDir> homes(1);
    return homes;
}

// Makes the next tables filled go into a new data directory, for tables of another size.
inline void useNewDataHome()
{
    dataHomes().emplace_back();
}

// Points the data directory at the temporary one in use and fills a check table (issued checks
// unless told otherwise) with the given number of checks in one transaction. Returns the table's
// file.
inline QString fillChecks(int records, const QString &tableName = "TblChEmitido.DB")
{
    const QTemporaryDir &home = dataHomes().back();
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    DatabaseDirectory::setDataHome(home.path());
    QString error;
    DatabaseDirectory::prepare(&error);
    const QString file = DatabaseDirectory::tableFile(DatabaseDirectory::path(), tableName);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fill");
        db.setDatabaseName(file);
        db.open();
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare(QString("INSERT INTO \"%1\" (_ordem, Codigo, Banco, Agencia, Conta, "
                               "Emissao, Valor, ValorExtenso, Nominal, BomPara) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                           .arg(tableName.section('.', 0, 0)));
        for (int i = 0; i < records; ++i) {
            // Amounts stay below a million, the most a check can be worded for.
            const double amount = (i % 500000) * 1.25;
            insert.addBindValue(double(i));
            insert.addBindValue(i + 1);
            insert.addBindValue(QString("Banco Nacional %1").arg(i % 40));
            insert.addBindValue(QString::number(1000 + i % 900));
            insert.addBindValue(QString("%1-%2").arg(100000 + i).arg(i % 10));
            insert.addBindValue(QDate(2026, 1, 1).addDays(i % 365).toString(Qt::ISODate));
            insert.addBindValue(amount);
            insert.addBindValue(ValorPorExtenso(Money::fromDouble(amount)).value_or(QString()));
            insert.addBindValue(QString("Favorecido %1").arg(i));
            insert.addBindValue(QDate(2026, 2, 1).addDays(i % 365).toString(Qt::ISODate));
            insert.exec();
        }
        insert.finish();
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("fill");
    return file;
}

inline QString fillIssuedChecks(int records)
{
    return fillChecks(records);
}
