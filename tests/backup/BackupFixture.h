#pragma once

#include "NoticeRecorder.h"
#include "TableContents.h"
#include "TestDataDir.h"
#include "backup/BackupFile.h"
#include "backup/BackupFolder.h"
#include "storage/CheckPortfolio.h"
#include "storage/DatabaseDirectory.h"
#include "storage/SqlConnection.h"
#include "storage/TableCursor.h"
#include "storage/TableDefinition.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <memory>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif

// What the backup suites share: a data folder of their own for each case with a recorder of the
// notices, the tables filled with records of every kind, and ways to read and change files.

// Every field of every record of the three tables, as fresh cursors read them.
inline QString contents()
{
    QStringList all;
    for (const TableDefinition &table : TableDefinition::all()) {
        for (const FieldDef &field : table.fields())
            all << table.fileName() + "." + field.name + "=" +
                       TableContents::stored(table.fileName(), field.name);
    }
    return all.join('\n');
}

// Banks, issued and received checks with accents, a memo of several lines, empty fields, dates
// and amounts, one bank put between two others.
inline void fillTables()
{
    TableContents::fill("TblBanco.DB",
                        {{{"Codigo", 1}, {"Nome", "Banco Um"}, {"Obs", "linha 1\nlinha 2"}},
                         {{"Codigo", 3}, {"Nome", "Caixa Econômica"}, {"Endereço", "Rua Ç"}},
                         {{"Nome", "sem código"}}});
    TableCursor banks("TblBanco.DB");
    QVERIFY(banks.open());
    QVERIFY(banks.next());
    QVERIFY(banks.insert());
    QVERIFY(banks.setValue("Nome", "Inserido no meio"));
    QVERIFY(banks.post());
    TableContents::fill("TblChEmitido.DB", {{{"Codigo", 10},
                                             {"Banco", "Banco Um"},
                                             {"Emissao", QDate(2026, 12, 22)},
                                             {"Valor", 1500.5},
                                             {"Nominal", "José; \"Zé\""},
                                             {"Dia", "22"}}});
    TableContents::fill("TblChRecebido.DB",
                        {{{"Valor", 0.01}, {"BomPara", QDate(2027, 1, 5)}, {"Nominal", "Maria"}},
                         {{"Banco", "Outro"}}});
}

inline QStringList leftovers(const QString &dir)
{
    return QDir(dir).entryList(
        {"*.restaurando", "*.anterior", "*.parcial*", ".talvix-restauracao*"},
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

inline QByteArray readAll(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The tables and both kept files, as a start of the program would find them.
inline QString everything(const QString &dir)
{
    return contents() + "\n" + readAll(dir + "/Empresa.json") + "\n" +
           readAll(dir + "/LayoutsCheque.json");
}

inline void writeFile(const QString &file, const QByteArray &bytes)
{
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

inline void runSql(const QString &file, const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "edit");
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString &sql : statements)
            QVERIFY2(query.exec(sql), qPrintable(sql + ": " + query.lastError().text()));
    }
    QSqlDatabase::removeDatabase("edit");
}

inline void runSql(const QString &file, const QString &sql)
{
    runSql(file, QStringList{sql});
}

inline const BackupFile::Placement Replace = BackupFile::Placement::Replace;

// A new data folder for each case; a case leaves no error notice behind.
class BackupFixture
{
public:
    void init()
    {
        m_dir = std::make_unique<TestDataDir>();
        m_notices = std::make_unique<NoticeRecorder>();
    }
    void cleanup()
    {
        QVERIFY2(m_notices->errors.isEmpty(), qPrintable(m_notices->errors.join('\n')));
        m_notices.reset();
        m_dir.reset();
    }

    std::unique_ptr<TestDataDir> m_dir;
    std::unique_ptr<NoticeRecorder> m_notices;
};
