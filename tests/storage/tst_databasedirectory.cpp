/*
 * Decides where the tables live, between one fixed directory and one of the user's own. inspect()
 * looks at the disk and describes a directory as a Candidate, and choose() takes two such
 * descriptions and gives the path and whether to tell the user, without these tests needing real
 * folders for it. The last test runs prepare() under a temporary data home and checks that what it
 * made is closed to other users.
 */
#include "storage/DatabaseDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Candidate = DatabaseDirectory::Candidate;

// Only names to compare: choose() is given their state in the candidates, so neither has to exist
// where the test runs.
const QString fixedPath = QStringLiteral("C:\\Arquivos de programas\\Corvala\\Talvix");
const QString perUserPath = QStringLiteral("C:\\Users\\ana\\AppData\\Local\\Corvala\\Talvix");

// What a candidate directory is like on disk, for inspect().
enum class OnDisk
{
    Missing,
    PlainFile,
    WritableDirectory,
    ReadOnlyDirectory
};

} // namespace

class TestDatabaseDirectory : public QObject
{
    Q_OBJECT

private slots:
    void choose_data();
    void choose();
    void inspect_data();
    void inspect();
    void privateFolders();
};

// The rows hold one rule in order. A user's directory that exists wins and nothing is said;
// otherwise a writable fixed one is kept, also silently; otherwise the user's directory is taken
// for the first time and the user is told.
void TestDatabaseDirectory::choose_data()
{
    QTest::addColumn<Candidate>("fixed");
    QTest::addColumn<Candidate>("perUser");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("tellUser");

    // The members are path, exists and writable, in that order.
    const Candidate fixedWritable{fixedPath, true, true};
    const Candidate fixedReadOnly{fixedPath, true, false};
    const Candidate fixedMissing{fixedPath, false, false};
    const Candidate perUserMissing{perUserPath, false, false};
    const Candidate perUserThere{perUserPath, true, true};

    QTest::newRow("fixo gravável com as tabelas de antes")
        << fixedWritable << perUserMissing << fixedPath << false;
    // The user's directory does not exist yet and is chosen all the same; choosing it is also what
    // makes tellUser true.
    QTest::newRow("fixo só para leitura: primeira vez na pasta do usuário")
        << fixedReadOnly << perUserMissing << perUserPath << true;
    QTest::newRow("sem diretório fixo: primeira vez na pasta do usuário")
        << fixedMissing << perUserMissing << perUserPath << true;
    QTest::newRow("sem diretório fixo: pasta do usuário já em uso")
        << fixedMissing << perUserThere << perUserPath << false;
    QTest::newRow("fixo só para leitura: pasta do usuário já em uso")
        << fixedReadOnly << perUserThere << perUserPath << false;
    // Run as administrator, the fixed directory can be written; the tables must not switch back.
    QTest::newRow("fixo gravável mas pasta do usuário já em uso")
        << fixedWritable << perUserThere << perUserPath << false;
}

void TestDatabaseDirectory::choose()
{
    QFETCH(Candidate, fixed);
    QFETCH(Candidate, perUser);
    QFETCH(QString, path);
    QFETCH(bool, tellUser);

    const DatabaseDirectory::Choice choice = DatabaseDirectory::choose(fixed, perUser);
    QCOMPARE(choice.path, path);
    QCOMPARE(choice.tellUser, tellUser);
}

void TestDatabaseDirectory::inspect_data()
{
    QTest::addColumn<OnDisk>("onDisk");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("writable");

    QTest::newRow("não existe") << OnDisk::Missing << false << false;
    // Something with that name is there, but tables cannot be put in it, so it counts as not
    // existing.
    QTest::newRow("arquivo comum no lugar") << OnDisk::PlainFile << false << false;
    QTest::newRow("diretório gravável") << OnDisk::WritableDirectory << true << true;
    QTest::newRow("diretório só para leitura") << OnDisk::ReadOnlyDirectory << true << false;
}

void TestDatabaseDirectory::inspect()
{
    QFETCH(OnDisk, onDisk);
    QFETCH(bool, exists);
    QFETCH(bool, writable);

    // Removed with its contents when the test ends, which needs the permissions given back below.
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("Talvix"));
    switch (onDisk) {
    case OnDisk::Missing:
        break;
    case OnDisk::PlainFile: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        break;
    }
    case OnDisk::WritableDirectory:
        QVERIFY(QDir().mkdir(path));
        break;
    case OnDisk::ReadOnlyDirectory:
        QVERIFY(QDir().mkdir(path));
        // Read and execute let the owner list and enter the directory, but not make files in it.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
        // Tries a real write, since the superuser is not held back by the permissions and the row
        // would then expect the wrong answer.
        if (QFile(QDir(path).filePath(QStringLiteral("teste"))).open(QIODevice::WriteOnly)) {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user writes into read-only directories (the superuser does)");
        }
        break;
    }

    const Candidate candidate = DatabaseDirectory::inspect(path);
    // Given back before the comparisons, because a failing one returns at once and the temporary
    // folder could then not be cleaned up. For the missing path the call just fails, which does no
    // harm.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(candidate.path, path);
    QCOMPARE(candidate.exists, exists);
    QCOMPARE(candidate.writable, writable);
    // Looking leaves nothing behind.
    if (exists)
        QVERIFY(QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// The folders made for the tables, the data folder and those above it that were missing, and
// the tables are the user's only.
void TestDatabaseDirectory::privateFolders()
{
#ifndef Q_OS_UNIX
    QSKIP("on Windows the user's profile keeps the folders private");
#endif
    QTemporaryDir home;
    // Points the data folder into the temporary one, so that prepare() does not touch the user's
    // real tables.
    DatabaseDirectory::setDataHome(home.path());
    QString error;
    QVERIFY2(DatabaseDirectory::prepare(&error), qPrintable(error));
    const QString dir = DatabaseDirectory::path();
    // The path was taken first, since it depends on the data home. The setting is shared by the
    // whole process and is cleared before the comparisons can end the test.
    DatabaseDirectory::setDataHome(QString());
    // The read, write and execute bits of the group and of all others.
    const QFile::Permissions others(0x0077);
    QCOMPARE(QFile::permissions(dir) & others, QFile::Permissions());
    // The folder above was missing as well and must be as private as the data folder.
    QCOMPARE(QFile::permissions(QFileInfo(dir).path()) & others, QFile::Permissions());
    QCOMPARE(QFile::permissions(dir + "/TblBanco.DB") & others, QFile::Permissions());
}

QTEST_GUILESS_MAIN(TestDatabaseDirectory)
#include "tst_databasedirectory.moc"
