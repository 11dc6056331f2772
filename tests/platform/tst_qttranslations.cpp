/*
 * Checks which translation catalogue is loaded when the files are spread over two folders in
 * different ways, and which folders are searched. For each row layOut builds the folders in a
 * temporary directory, QtTranslations::load searches them in order, and the path of the loaded
 * file shows which catalogue won. The rows require qt_pt_BR from either folder to win over
 * qtbase_pt_BR, and no other language to be accepted.
 */
#include "platform/QtTranslations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

// Lays out translation folders: each entry "folder/name" becomes an empty but valid catalogue
// folder/name.qm inside root; a bare "folder" is an empty folder.
void layOut(const QString &root, const QStringList &entries)
{
    static const char magic[] = {'\x3c', '\xb8', '\x64', '\x18', '\xca', '\xef', '\x9c', '\x95',
                                 '\xcd', '\x21', '\x1c', '\xbf', '\x60', '\xa1', '\xbd', '\xdd'};
    for (const QString &entry : entries) {
        // For a bare "programa" the first section is the whole entry, so the folder is made and no
        // file follows.
        const QString folder = entry.section(QLatin1Char('/'), 0, 0);
        QVERIFY(QDir(root).mkpath(folder));
        if (entry.contains(QLatin1Char('/'))) {
            QFile file(QDir(root).filePath(entry + QStringLiteral(".qm")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(magic, sizeof magic);
        }
    }
}

} // namespace

class TestQtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void load_data();
    void load();
    void directoriesEndNextToTheProgram();
};

void TestQtTranslations::load_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("loaded");

    // The folders are looked in as "qt" (Qt's translations path) and then "programa".
    QTest::newRow("todos os módulos no caminho do Qt")
        << QStringList{"qt/qt_pt_BR", "qt/qtbase_pt_BR"} << "qt/qt_pt_BR";
    QTest::newRow("só o módulo base no caminho do Qt")
        << QStringList{"qt/qtbase_pt_BR", "programa"} << "qt/qtbase_pt_BR";
    QTest::newRow("todos os módulos ao lado do programa vencem o módulo base")
        << QStringList{"qt/qtbase_pt_BR", "programa/qt_pt_BR"} << "programa/qt_pt_BR";
    QTest::newRow("módulo base ao lado do programa")
        << QStringList{"qt", "programa/qtbase_pt_BR"} << "programa/qtbase_pt_BR";
    // QTranslator shortens a name it cannot find, from qt_pt_BR to qt_pt and then qt. Both are
    // present here and must still be passed over.
    QTest::newRow("português europeu não serve")
        << QStringList{"qt/qt_pt", "qt/qt", "programa/qtbase_pt_BR"} << "programa/qtbase_pt_BR";
    QTest::newRow("nenhuma tradução")
        << QStringList{"qt/qt_pt", "qt/qtbase_en", "programa"} << QString();
}

void TestQtTranslations::load()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, loaded);

    QTemporaryDir root;
    layOut(root.path(), entries);
    QTranslator translator;
    const bool found =
        QtTranslations::load(&translator, {root.filePath(QStringLiteral("qt")),
                                           root.filePath(QStringLiteral("programa"))});

    QCOMPARE(found, !loaded.isEmpty());
    // Comparing the full path tells apart catalogues of the same name in the two folders; it is
    // empty when nothing was loaded.
    QCOMPARE(translator.filePath(),
             loaded.isEmpty() ? QString() : root.filePath(loaded + QStringLiteral(".qm")));
}

void TestQtTranslations::directoriesEndNextToTheProgram()
{
    const QStringList directories = QtTranslations::directories();
    QCOMPARE(directories.size(), 2);
    QCOMPARE(directories.first(), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    QCOMPARE(directories.last(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/translations"));
}

// applicationDirPath needs an application object, which this macro creates without a GUI.
QTEST_GUILESS_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
