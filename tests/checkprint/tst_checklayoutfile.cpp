// The layouts file of the checks: a layout of a bank's own, the file written and read back, every
// value out of its range refused, a full disk, and the file damaged.
#include "DataFixture.h"
#include "PlacedWords.h"
#include "checkprint/CheckLayoutFile.h"
#include "checkprint/CheckPage.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

using namespace PlacedWords;
using CheckRecords::FullCheck;
using CheckRecords::Record;

// Checks the layouts file from the outside: the round trips set layouts on one CheckLayoutFile,
// save, and load a second one, so that what is compared came from the disk. One test follows a
// layout through a stored check to the printed PDF; others feed JSON with bad values or damage and
// compare both the layout and the sentence that come back. Saving is tried against a full disk, in
// a child process, and over a damaged file. CheckLayout needs the metatype because
// damagedLayoutsFile_data carries whole layouts in a column.
Q_DECLARE_METATYPE(CheckLayout)

class TestCheckLayoutFile : public DataFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layoutBoundToBankCode();
    void layoutsWrittenAndReadBack();
    void eachValueOutOfRangeIsRefused_data();
    void eachValueOutOfRangeIsRefused();
    void fullDiskKeepsTheOldFile();
    void damagedLayoutsFile_data();
    void damagedLayoutsFile();
};

void TestCheckLayoutFile::initTestCase()
{
    // A skip in initTestCase skips every test of the class, also those that read no PDF.
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
}

void TestCheckLayoutFile::layoutBoundToBankCode()
{
    QString error;
    // A check stores its bank's name; this table turns it into the code by which the layout is
    // chosen.
    TableContents::fill("TblBanco.DB", {{{"Codigo", 1}, {"Nome", "Banco do Brasil"}},
                                        {{"Codigo", 237}, {"Nome", "Bradesco"}}});
    CheckLayout own = CheckLayout::standard();
    own.fields[CheckLayout::Amount].left = 120;
    own.fields[CheckLayout::Amount].top = 5;
    {
        // The block ends the writing object, so the one loaded below knows only what is in the
        // file.
        CheckLayoutFile file;
        QVERIFY(file.load(&error));
        file.setOwnLayout(237, own);
        QVERIFY(file.save(&error));
    }
    CheckLayoutFile file;
    QVERIFY(file.load(&error));
    // Where the amount must land, in mm. Bradesco is 237 and has the moved box; Banco do Brasil
    // has a code but no layout of its own, and Sem Cadastro is in no row of the table, so both
    // stay at the standard 131.5, 2.9.
    const QList<QPair<QString, QPointF>> cases = {
        {"Bradesco", {120, 5}}, {"Banco do Brasil", {131.5, 2.9}}, {"Sem Cadastro", {131.5, 2.9}}};
    for (const auto &bankCase : cases) {
        Record record = FullCheck;
        // The first pair of the record is the bank's name, the one thing that differs between the
        // cases.
        record[0].second = bankCase.first;
        const CheckData check = storedCheck(record);
        const QList<Word> words =
            PdfWords::of(CheckPage::filled(check, file.layoutFor(check.bankCode)), 300);
        const QString problem =
            placedAt(words, {"#1.500,00#", bankCase.second.x(), bankCase.second.y()});
        QVERIFY2(problem.isEmpty(), qPrintable(bankCase.first + ": " + problem));
    }
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestCheckLayoutFile::layoutsWrittenAndReadBack()
{
    QString error;
    CheckLayout common = CheckLayout::standard();
    common.offset = QPointF(1.5, -0.5);
    common.fields[CheckLayout::Payee] = {11, 23, 120, 9};
    // Starts from the standard layout and not from common: were the two mixed on reading, 341
    // would come back with the offset 1.5, -0.5.
    CheckLayout own = CheckLayout::standard();
    own.sheet = CheckLayout::Sheet::A4;
    own.sheetPosition = QPointF(0, 10);
    {
        CheckLayoutFile file;
        QVERIFY(file.load(&error));
        // Nothing is set yet, so the bank gets the standard layout.
        QCOMPARE(file.layoutFor(341), CheckLayout::standard());
        file.setCommonLayout(common);
        file.setOwnLayout(341, own);
        QVERIFY(file.save(&error));
    }
    CheckLayoutFile file;
    QVERIFY(file.load(&error));
    // Bank 1 was given no layout and falls back to the common one.
    QCOMPARE(file.layoutFor(1), common);
    QCOMPARE(file.layoutFor(341), own);
    QVERIFY(file.hasOwnLayout(341));
    QFile written(CheckLayoutFile::path());
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    // One setting a line, bank codes in three digits.
    QVERIFY2(text.contains("\"341\": {") && text.contains("\n                \"esquerda\": 11"),
             qPrintable(text));
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestCheckLayoutFile::eachValueOutOfRangeIsRefused_data()
{
    // A layout with one value outside what it may be, for every value a layout holds; the
    // beginning of the sentence that refuses it.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("refused");
    const QList<QPair<const char *, const char *>> fields = {{"valor", "Valor"},
                                                             {"extenso1", "Extenso, 1ª linha"},
                                                             {"extenso2", "Extenso, 2ª linha"},
                                                             {"nominal", "Nominal a"},
                                                             {"cidade", "Cidade"},
                                                             {"dia", "Dia"},
                                                             {"mes", "Mês"},
                                                             {"ano", "Ano"},
                                                             {"bomPara", "Bom para"}};
    // Just past each end of its range, and far past.
    const QList<QPair<const char *, QList<const char *>>> measures = {
        {"esquerda", {"-0.1", "175.1", "1e308"}},
        {"topo", {"-500", "80.1"}},
        {"largura", {"-1", "175.5", "1e9"}},
        {"fonte", {"5.9", "24.5", "100000"}}};
    // Nine fields by eleven values make 99 rows. Each JSON holds a single measure, such as a
    // "topo" of 80.1 under "valor", whose refusal must begin with "Valor, topo: ".
    for (const auto &field : fields) {
        for (const auto &measure : measures) {
            for (const char *value : measure.second)
                QTest::addRow("%s %s %s", field.first, measure.first, value)
                    << QByteArray("{\"campos\": {\"") + field.first + "\": {\"" + measure.first +
                           "\": " + value + "}}}"
                    << QString::fromUtf8(field.second) + ", " + measure.first + ": ";
        }
    }
    // 20.5 is just past the 20 mm that an offset may reach in either direction.
    for (const char *key : {"horizontal", "vertical"}) {
        for (const char *value : {"-20.5", "20.5", "50"})
            QTest::addRow("offset %s %s", key, value)
                << QByteArray("{\"deslocamento\": {\"") + key + "\": " + value + "}}"
                << QString("deslocamento, %1: ").arg(key);
        // 300 mm is past both sides of an A4 sheet, 210 by 297 mm, so one value serves for both
        // keys.
        QTest::addRow("A4 position %s", key)
            << QByteArray("{\"posicaoNaFolha\": {\"") + key + "\": 300}}"
            << QString("posição na folha A4, %1: ").arg(key);
    }
}

// Every value is checked against its range: the one out of it is refused alone and named, the
// standard value serving instead.
void TestCheckLayoutFile::eachValueOutOfRangeIsRefused()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, refused);
    QStringList refusals;
    // The JSON leaves out everything but the bad value; what is absent takes its standard value
    // without a refusal.
    const CheckLayout layout =
        CheckLayout::fromJson(QJsonDocument::fromJson(json).object(), &refusals);
    // Two refusals would mean that an absent value was reported as well; none, that the bad one
    // was let through or that the row's JSON did not parse.
    QCOMPARE(refusals.size(), 1);
    QVERIFY2(refusals.first().startsWith(refused) && refusals.first().contains("usado o padrão"),
             qPrintable(refusals.first()));
    // Comparing the whole layout also rules out a value pulled to the nearest end of its range,
    // such as 175 for 175.1.
    QCOMPARE(layout, CheckLayout::standard());
}

// The disk fills up while the layouts are written (a child process whose files may not grow past
// 100 bytes): the save says so and the file stays as it was, with nothing left beside it.
void TestCheckLayoutFile::fullDiskKeepsTheOldFile()
{
#ifndef LAYOUT_SAVE_CHILD
    QSKIP("file size limits are a Unix facility");
#else
    CheckLayout old = CheckLayout::standard();
    old.offset = QPointF(1, 1);
    CheckLayoutFile file;
    QString error;
    QVERIFY(file.load(&error));
    file.setCommonLayout(old);
    QVERIFY(file.save(&error));
    // A file that cannot be opened reads as empty, which the size check below catches.
    const auto contentsOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = contentsOf(CheckLayoutFile::path());
    // The old file has to be longer than the child's limit, so that a write cut off at 100 bytes
    // could not pass for it.
    QVERIFY(before.size() > 100);

    QProcess child;
    child.start(LAYOUT_SAVE_CHILD);
    // Also false when the child could not be started, so the output and exit code below belong to
    // a finished run.
    QVERIFY(child.waitForFinished(30000));
    const QString said = QString::fromUtf8(child.readAllStandardOutput());
    QCOMPARE(child.exitCode(), 1);
    QVERIFY2(said.startsWith("Não foi possível gravar os leiautes de cheque em") &&
                 said.contains("LayoutsCheque.json") && said.contains("ficou como estava"),
             qPrintable(said));
    QCOMPARE(contentsOf(CheckLayoutFile::path()), before);
    // Hidden files are listed too, so that a temporary file left under a name beginning with
    // LayoutsCheque would show.
    QCOMPARE(QDir(m_dir->path()).entryList({"LayoutsCheque*"}, QDir::Files | QDir::Hidden),
             QStringList{"LayoutsCheque.json"});
    CheckLayoutFile reread;
    QVERIFY(reread.load(&error));
    QCOMPARE(reread.layoutFor(1), old);
#endif
}

void TestCheckLayoutFile::damagedLayoutsFile_data()
{
    // What the file holds; what the error names; whether the file is read at all (else every
    // layout is the standard one), and the layout read for every bank then.
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<CheckLayout>("common");
    CheckLayout moved = CheckLayout::standard();
    moved.offset = QPointF(1.5, 0);
    // JSON cut off in the middle: the error gives the position, and nothing of the file is used.
    QTest::newRow("not JSON") << QByteArray("{\"todosOsBancos\": {\"campos\": ") << "posição"
                              << false << CheckLayout::standard();
    QTest::newRow("a list") << QByteArray("[1, 2]") << "não contém leiautes" << false
                            << CheckLayout::standard();
    // Only the font is refused; the offset of 1.5 beside it is kept, which is why the layout
    // expected is moved.
    QTest::newRow("font not a number")
        << QByteArray("{\"todosOsBancos\": {\"deslocamento\": {\"horizontal\": 1.5}, "
                      "\"campos\": {\"valor\": {\"fonte\": \"grande\"}}}}")
        << "Valor, fonte: não é um número; usado o padrão, 11 pt" << true << moved;
    QTest::newRow("bank code not a number")
        << QByteArray("{\"bancos\": {\"Bradesco\": {}}}") << "\"Bradesco\": não é um código" << true
        << CheckLayout::standard();
    // The banks have the wrong type, yet the layout for all banks in the same file still counts.
    QTest::newRow("banks as a list")
        << QByteArray("{\"todosOsBancos\": {\"deslocamento\": {\"horizontal\": 1.5}}, "
                      "\"bancos\": [{\"237\": {}}]}")
        << "\"bancos\" não é um grupo" << true << moved;
    // 2 << 20 is 2,097,152 spaces. They are no JSON either, but the error has to speak of the
    // size.
    QTest::newRow("a file too large to be layouts")
        << QByteArray(2 << 20, ' ') << "maior que" << false << CheckLayout::standard();
}

void TestCheckLayoutFile::damagedLayoutsFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, named);
    QFETCH(bool, readable);
    QFETCH(CheckLayout, common);
    {
        // The block closes the file, so that its contents are on the disk before load reads them.
        QFile damaged(CheckLayoutFile::path());
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(contents);
    }
    CheckLayoutFile file;
    QString error;
    // load returns false for each kind of damage here, even where the rest of the file is used, so
    // false does not mean that no layout was read.
    QVERIFY(!file.load(&error));
    QVERIFY2(error.contains("LayoutsCheque.json") && error.contains("danificado") &&
                 error.contains(named),
             qPrintable(error));
    QCOMPARE(error.contains("Será usado o leiaute padrão"), !readable);
    // No row gives 237 a layout that can be read, not even the one naming it inside a list, so the
    // common layout answers.
    QCOMPARE(file.layoutFor(237), common);
    // A file that cannot be opened gets a text of its own, so that a missing file is not taken for
    // an empty one.
    const auto contentsOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    // Loading alone leaves the damaged file as it is; only a save may move it.
    QCOMPARE(contentsOf(CheckLayoutFile::path()), contents);

    // Saving first sets the damaged file aside, whole, and never writes over it.
    CheckLayout changed = common;
    // An offset that no row holds, so reading it back proves that the new file was written.
    changed.offset = QPointF(2, 2);
    file.setCommonLayout(changed);
    QVERIFY2(file.save(&error), qPrintable(error));
    QCOMPARE(contentsOf(CheckLayoutFile::path() + ".danificado"), contents);
    CheckLayoutFile reread;
    QVERIFY2(reread.load(&error), qPrintable(error));
    QCOMPARE(reread.layoutFor(237), changed);
    // The same object saves a second time. The file on the disk is a good one by now, so nothing
    // more may be set aside under a further name.
    file.setCommonLayout(CheckLayout::standard());
    QVERIFY(file.save(&error));
    QVERIFY(!QFile::exists(CheckLayoutFile::path() + ".danificado2"));
    QVERIFY(m_boxes->errors.isEmpty());
}

QTEST_MAIN(TestCheckLayoutFile)
#include "tst_checklayoutfile.moc"
