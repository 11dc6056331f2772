// The check as printed: which texts land where on a PDF, for the standard layout, a layout of a
// bank's own, an offset and an A4 sheet; the layouts file, damaged or written back.
#include "CheckRecords.h"
#include "DataFixture.h"
#include "PdfWords.h"
#include "TableContents.h"
#include "checkprint/CheckLayoutFile.h"
#include "checkprint/CheckPage.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

using PdfWords::Word;

namespace {

using CheckRecords::FullCheck;
using CheckRecords::Record;

// An expected word: its text, or with a trailing "*" its beginning followed by a run of "*"
// that must end at right; where it starts on the check, in millimetres (a negative left: anywhere
// along its line).
struct Placed
{
    QString text;
    double left;
    double top;
    double right = -1;
};

CheckData storedCheck(const Record &record)
{
    TableContents::fill("TblChEmitido.db", {record});
    TableCursor checks("TblChEmitido.db");
    checks.open();
    checks.last();
    return CheckData::fromRecord(&checks);
}

// The word nearest to where it is expected.
const Word *findWord(const QList<Word> &words, const Placed &expected, const QPointF &moved = {})
{
    const bool filled = expected.text.endsWith('*');
    const QString start = filled ? expected.text.chopped(1) : expected.text;
    const QPointF at = QPointF(qMax(expected.left, 0.0), expected.top) + moved;
    const Word *nearest = nullptr;
    double distance = 0;
    for (const Word &word : words) {
        const QString rest = word.text.mid(start.size());
        const bool matches = filled ? word.text.startsWith(start) && !rest.isEmpty() &&
                                          rest.count('*') == rest.size()
                                    : word.text == start;
        const QPointF from = word.box.topLeft() - at;
        const double d = qAbs(expected.left < 0 ? 0 : from.x()) + qAbs(from.y());
        if (matches && (!nearest || d < distance)) {
            nearest = &word;
            distance = d;
        }
    }
    return nearest;
}

QString placedAt(const QList<Word> &words, const Placed &expected, const QPointF &moved = {})
{
    const Word *word = findWord(words, expected, moved);
    if (!word)
        return QString("%1 not in: %2").arg(expected.text, PdfWords::joined(words));
    const QPointF at = QPointF(expected.left, expected.top) + moved;
    if ((expected.left >= 0 && qAbs(word->box.left() - at.x()) > 0.5) ||
        qAbs(word->box.top() - at.y()) > 0.5)
        return QString("%1 at %2/%3, expected %4/%5")
            .arg(word->text)
            .arg(word->box.left())
            .arg(word->box.top())
            .arg(at.x())
            .arg(at.y());
    // A run of "*" ends within one "*" of its box's edge, never past it.
    const double right = expected.right + moved.x();
    if (expected.right >= 0 && (word->box.right() > right + 0.1 || word->box.right() < right - 2.2))
        return QString("%1 ends at %2, expected %3")
            .arg(word->text)
            .arg(word->box.right())
            .arg(right);
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(Record)
Q_DECLARE_METATYPE(QList<Placed>)
Q_DECLARE_METATYPE(CheckLayout)

class TestCheckPage : public DataFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void printedTexts_data();
    void printedTexts();
    void wordsTooLongForTwoLines();
    void offsetMovesEverything_data();
    void offsetMovesEverything();
    void fillEndsAtTheBoxEdge_data();
    void fillEndsAtTheBoxEdge();
    void testSheetShowsFieldsAndRuler();
    void layoutBoundToBankCode();
    void layoutsWrittenAndReadBack();
    void longTextsStayInTheirBoxes_data();
    void longTextsStayInTheirBoxes();
    void eachValueOutOfRangeIsRefused_data();
    void eachValueOutOfRangeIsRefused();
    void fullDiskKeepsTheOldFile();
    void damagedLayoutsFile_data();
    void damagedLayoutsFile();
};

void TestCheckPage::initTestCase()
{
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
}

void TestCheckPage::printedTexts_data()
{
    QTest::addColumn<Record>("record");
    QTest::addColumn<QList<Placed>>("expected");
    QTest::addColumn<int>("wordCount");

    QTest::newRow("short words")
        << FullCheck << QList<Placed>{{"#1.500,00#", 131.5, 2.9},  {"(Um", 52, 10.5},
                                      {"Reais.)*", -1, 10.5, 162}, {"*", 7, 15.8, 162},
                                      {"Fulano", 6.9, 22.8},       {"Tal*", -1, 22.8, 135},
                                      {"Recife", 77.5, 29.6},      {"15", 109.8, 29.6},
                                      {"Março", 121.7, 29.6},      {"24", 158, 29.6}}
        << 14;
    // Broken at a space: the second line starts at its own left edge with a whole word.
    QTest::newRow("long words")
        << Record{{"Valor", 1234567.89},
                  {"ValorExtenso", "Um Milhão, Duzentos e Trinta e Quatro Mil, Quinhentos e "
                                   "Sessenta e Sete Reais e Oitenta e Nove Centavos."}}
        << QList<Placed>{{"#1.234.567,89#", 131.5, 2.9},
                         {"(Um", 52, 10.5},
                         {"Centavos.)*", -1, 15.8, 162}}
        << 20;
    QTest::newRow("empty fields") << Record{{"Valor", 50.0}, {"ValorExtenso", QVariant()}}
                                  << QList<Placed>{{"#50,00#", 131.5, 2.9}} << 1;
    QTest::newRow("post-dated")
        << Record{{"Valor", 80.0}, {"ValorExtenso", QVariant()}, {"BomPara", QDate(2024, 3, 20)}}
        << QList<Placed>{{"Bom", 7, 45}, {"para", -1, 45}, {"20/03/2024", -1, 45}} << 4;
}

void TestCheckPage::printedTexts()
{
    QFETCH(Record, record);
    QFETCH(QList<Placed>, expected);
    QFETCH(int, wordCount);
    QSizeF page;
    const QList<Word> words =
        PdfWords::of(CheckPage::filled(storedCheck(record), CheckLayout::standard()), 1200, &page);
    QVERIFY2(qAbs(page.width() - 175) < 0.1 && qAbs(page.height() - 80) < 0.1,
             qPrintable(QString("page %1 x %2").arg(page.width()).arg(page.height())));
    for (const Placed &placed : expected) {
        const QString problem = placedAt(words, placed);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    QCOMPARE(words.size(), wordCount);
    // No words line reaches past its box.
    for (const Word &word : words)
        QVERIFY2(word.box.right() < 172.5, qPrintable(word.text));
    const QString extenso = record.value(2).second.toString();
    if (!extenso.isEmpty() && record.value(1).first == "Valor") {
        // Every stored word is printed whole.
        const QString printed = PdfWords::joined(words);
        for (const QString &part : extenso.split(' ', Qt::SkipEmptyParts))
            QVERIFY2(printed.contains(part), qPrintable(part + " not in: " + printed));
    }
}

void TestCheckPage::wordsTooLongForTwoLines()
{
    CheckData check;
    check.words = QString("QUINHENTOS MIL ").repeated(13);
    const CheckPage::Words words = CheckPage::words(check, CheckLayout::standard());
    QVERIFY(!words.fits);
    CheckData fitting;
    fitting.words = QString("Cento e Vinte e Três ").repeated(4).trimmed();
    const CheckPage::Words two = CheckPage::words(fitting, CheckLayout::standard());
    QVERIFY(two.fits);
    QVERIFY(!two.second.isEmpty());
    QCOMPARE(two.first + ' ' + two.second, '(' + fitting.words + ')');
}

void TestCheckPage::offsetMovesEverything_data()
{
    QTest::addColumn<bool>("a4");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QPointF>("moved");
    QTest::newRow("right and up") << false << QPointF(3.5, -2) << QPointF(3.5, -2);
    QTest::newRow("left, down to the limit") << false << QPointF(-6.5, 20) << QPointF(-6.5, 20);
    QTest::newRow("A4 sheet, centred") << true << QPointF() << QPointF(17.5, 0);
    QTest::newRow("A4 sheet with offset") << true << QPointF(1, 2.5) << QPointF(18.5, 2.5);
}

void TestCheckPage::offsetMovesEverything()
{
    QFETCH(bool, a4);
    QFETCH(QPointF, offset);
    QFETCH(QPointF, moved);
    CheckLayout layout = CheckLayout::standard();
    layout.offset = offset;
    if (a4)
        layout.sheet = CheckLayout::Sheet::A4;
    QSizeF page;
    const QList<Word> words =
        PdfWords::of(CheckPage::filled(storedCheck(FullCheck), layout), 300, &page);
    QCOMPARE(qRound(page.width()), a4 ? 210 : 175);
    for (const Placed &placed : QList<Placed>{{"#1.500,00#", 131.5, 2.9},
                                              {"(Um", 52, 10.5},
                                              {"Fulano", 6.9, 22.8},
                                              {"Recife", 77.5, 29.6},
                                              {"24", 158, 29.6}}) {
        const QString problem = placedAt(words, placed, moved);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    const QList<Word> test = PdfWords::of(CheckPage::test(layout), 300);
    QVERIFY2(placedAt(test, {"100", 100.3, 2.2}, moved).isEmpty(),
             qPrintable(PdfWords::joined(test)));
}

void TestCheckPage::fillEndsAtTheBoxEdge_data()
{
    QTest::addColumn<int>("resolution");
    QTest::newRow("72 dpi") << 72;
    QTest::newRow("300 dpi") << 300;
    QTest::newRow("1200 dpi") << 1200;
}

void TestCheckPage::fillEndsAtTheBoxEdge()
{
    QFETCH(int, resolution);
    const QList<Word> words = PdfWords::of(
        CheckPage::filled(storedCheck(FullCheck), CheckLayout::standard()), resolution);
    for (const Placed &placed :
         QList<Placed>{{"Reais.)*", -1, 10.5, 162}, {"*", 7, 15.8, 162}, {"Tal*", -1, 22.8, 135}}) {
        const QString problem = placedAt(words, placed);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

void TestCheckPage::testSheetShowsFieldsAndRuler()
{
    QSizeF page;
    const QList<Word> words = PdfWords::of(CheckPage::test(CheckLayout::standard()), 1200, &page);
    QCOMPARE(qRound(page.width()), 175);
    const QString text = PdfWords::joined(words);
    for (const char *name : {"Valor", "Extenso, 1ª linha", "Extenso, 2ª linha", "Nominal a",
                             "Cidade", "Dia", "Mês", "Ano", "Bom para", "Faixa magnética"})
        QVERIFY2(text.contains(QString::fromUtf8(name)), qPrintable(text));
    // Ruler numbers just right of their ticks, every 10 mm along both edges.
    for (int mm = 10; mm <= 170; mm += 10)
        QVERIFY2(placedAt(words, {QString::number(mm), mm + 0.3, 2.2}).isEmpty(),
                 qPrintable(QString::number(mm)));
    const QString left = placedAt(words, {"70", 2.2, 70.3});
    QVERIFY2(left.isEmpty(), qPrintable(left));
    // A field's name sits over the right end of its box, above it, so that the box's own text
    // never runs under it.
    const Word *day = findWord(words, {"Dia", 0, 0});
    QVERIFY(day);
    QVERIFY2(day->box.right() < 109.8 + 10 && day->box.left() > 109.8,
             qPrintable(QString::number(day->box.left())));
    const qreal dayTop = CheckLayout::standard().fields[CheckLayout::Day].top;
    QVERIFY2(day->box.bottom() <= dayTop + 0.1,
             qPrintable(QString("%1 below %2").arg(day->box.bottom()).arg(dayTop)));
}

void TestCheckPage::layoutBoundToBankCode()
{
    QString error;
    TableContents::fill("TblBanco.DB", {{{"Codigo", 1}, {"Nome", "Banco do Brasil"}},
                                        {{"Codigo", 237}, {"Nome", "Bradesco"}}});
    CheckLayout own = CheckLayout::standard();
    own.fields[CheckLayout::Amount].left = 120;
    own.fields[CheckLayout::Amount].top = 5;
    {
        CheckLayoutFile file;
        QVERIFY(file.load(&error));
        file.setOwnLayout(237, own);
        QVERIFY(file.save(&error));
    }
    CheckLayoutFile file;
    QVERIFY(file.load(&error));
    const QList<QPair<QString, QPointF>> cases = {
        {"Bradesco", {120, 5}}, {"Banco do Brasil", {131.5, 2.9}}, {"Sem Cadastro", {131.5, 2.9}}};
    for (const auto &bankCase : cases) {
        Record record = FullCheck;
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

void TestCheckPage::layoutsWrittenAndReadBack()
{
    QString error;
    CheckLayout common = CheckLayout::standard();
    common.offset = QPointF(1.5, -0.5);
    common.fields[CheckLayout::Payee] = {11, 23, 120, 9};
    CheckLayout own = CheckLayout::standard();
    own.sheet = CheckLayout::Sheet::A4;
    own.sheetPosition = QPointF(0, 10);
    {
        CheckLayoutFile file;
        QVERIFY(file.load(&error));
        QCOMPARE(file.layoutFor(341), CheckLayout::standard());
        file.setCommonLayout(common);
        file.setOwnLayout(341, own);
        QVERIFY(file.save(&error));
    }
    CheckLayoutFile file;
    QVERIFY(file.load(&error));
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

void TestCheckPage::longTextsStayInTheirBoxes_data()
{
    // The field, its text, and whether that text must be printed (a text of ordinary words, of
    // any length up to the field's size, fits at some size down to the smallest font; one of
    // the widest letters may not, and is then reported).
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("mustFit");
    const QString payee =
        QString("Maria Aparecida dos Santos Oliveira e Companhia Ltda. ").repeated(2);
    const QString city = "São José dos Campos do Sul";
    for (int length = 1; length <= 100; ++length) {
        QTest::addRow("payee of %d", length)
            << int(CheckLayout::Payee) << payee.left(length).trimmed() << true;
        if (length % 10 == 0)
            QTest::addRow("payee of %d W", length)
                << int(CheckLayout::Payee) << QString(length, 'W') << false;
    }
    for (int length = 1; length <= 20; ++length) {
        QTest::addRow("city of %d", length)
            << int(CheckLayout::City) << city.left(length).trimmed() << true;
        QTest::addRow("city of %d W", length)
            << int(CheckLayout::City) << QString(length, 'W') << false;
    }
}

// Each printed text lies inside its box, read back from the PDF; one that cannot is reported,
// naming its field, and never printed outside it.
void TestCheckPage::longTextsStayInTheirBoxes()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(bool, mustFit);
    const auto id = CheckLayout::FieldId(field);
    CheckData check;
    check.hasAmount = true;
    check.amount = Money::fromCents(150000);
    check.words = "Um Mil,  e Quinhentos Reais.";
    (id == CheckLayout::Payee ? check.payee : check.city) = text;
    check.day = "15";
    const CheckLayout layout = CheckLayout::standard();
    const CheckLayout::Field box = layout.fields[id];
    const QStringList problems = CheckPage::problems(check, layout);
    const ReportDocument document = CheckPage::filled(check, layout);
    if (!problems.isEmpty()) {
        QVERIFY2(!mustFit, qPrintable(problems.join('\n')));
        QCOMPARE(problems, QStringList{QString("O texto de \"%1\" não cabe na largura do campo nem "
                                               "com fonte de 7 pt.")
                                           .arg(CheckLayout::fieldName(id))});
        // Not printed; the preview and the calibration window draw it cut at its box.
        bool cut = false;
        for (const ReportItem &item : document.pages.first().items)
            cut |= item.text == text && item.clip && item.fill.isEmpty() &&
                   qAbs(item.rect.left() - box.left) < 1e-9 &&
                   qAbs(item.rect.width() - box.width) < 1e-9;
        QVERIFY(cut);
        return;
    }
    QList<Word> printed;
    for (const Word &word : PdfWords::of(document, 1200)) {
        // The payee has its line; the city shares its line with the date, which starts at the
        // day.
        if (qAbs(word.box.top() - box.top) < 1.5 &&
            (id == CheckLayout::Payee ||
             word.box.left() < layout.fields[CheckLayout::Day].left - 0.5))
            printed << word;
    }
    QVERIFY(!printed.isEmpty());
    for (const Word &word : printed)
        QVERIFY2(word.box.left() >= box.left - 0.1 &&
                     word.box.right() <= box.left + box.width + 0.1,
                 qPrintable(QString("%1 from %2 to %3")
                                .arg(word.text)
                                .arg(word.box.left())
                                .arg(word.box.right())));
    QString whole = PdfWords::joined(printed);
    while (whole.endsWith('*'))
        whole.chop(1);
    QCOMPARE(whole, text.simplified());
}

void TestCheckPage::eachValueOutOfRangeIsRefused_data()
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
    for (const auto &field : fields) {
        for (const auto &measure : measures) {
            for (const char *value : measure.second)
                QTest::addRow("%s %s %s", field.first, measure.first, value)
                    << QByteArray("{\"campos\": {\"") + field.first + "\": {\"" + measure.first +
                           "\": " + value + "}}}"
                    << QString::fromUtf8(field.second) + ", " + measure.first + ": ";
        }
    }
    for (const char *key : {"horizontal", "vertical"}) {
        for (const char *value : {"-20.5", "20.5", "50"})
            QTest::addRow("offset %s %s", key, value)
                << QByteArray("{\"deslocamento\": {\"") + key + "\": " + value + "}}"
                << QString("deslocamento, %1: ").arg(key);
        QTest::addRow("A4 position %s", key)
            << QByteArray("{\"posicaoNaFolha\": {\"") + key + "\": 300}}"
            << QString("posição na folha A4, %1: ").arg(key);
    }
}

// Every value is checked against its range: the one out of it is refused alone and named, the
// standard value serving instead.
void TestCheckPage::eachValueOutOfRangeIsRefused()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, refused);
    QStringList refusals;
    const CheckLayout layout =
        CheckLayout::fromJson(QJsonDocument::fromJson(json).object(), &refusals);
    QCOMPARE(refusals.size(), 1);
    QVERIFY2(refusals.first().startsWith(refused) && refusals.first().contains("usado o padrão"),
             qPrintable(refusals.first()));
    QCOMPARE(layout, CheckLayout::standard());
}

// The disk fills up while the layouts are written (a child process whose files may not grow past
// 100 bytes): the save says so and the file stays as it was, with nothing left beside it.
void TestCheckPage::fullDiskKeepsTheOldFile()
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
    const auto contentsOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = contentsOf(CheckLayoutFile::path());
    QVERIFY(before.size() > 100);

    QProcess child;
    child.start(LAYOUT_SAVE_CHILD);
    QVERIFY(child.waitForFinished(30000));
    const QString said = QString::fromUtf8(child.readAllStandardOutput());
    QCOMPARE(child.exitCode(), 1);
    QVERIFY2(said.startsWith("Não foi possível gravar os leiautes de cheque em") &&
                 said.contains("LayoutsCheque.json") && said.contains("ficou como estava"),
             qPrintable(said));
    QCOMPARE(contentsOf(CheckLayoutFile::path()), before);
    QCOMPARE(QDir(m_dir->path()).entryList({"LayoutsCheque*"}, QDir::Files | QDir::Hidden),
             QStringList{"LayoutsCheque.json"});
    CheckLayoutFile reread;
    QVERIFY(reread.load(&error));
    QCOMPARE(reread.layoutFor(1), old);
#endif
}

void TestCheckPage::damagedLayoutsFile_data()
{
    // What the file holds; what the error names; whether the file is read at all (else every
    // layout is the standard one), and the layout read for every bank then.
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<CheckLayout>("common");
    CheckLayout moved = CheckLayout::standard();
    moved.offset = QPointF(1.5, 0);
    QTest::newRow("not JSON") << QByteArray("{\"todosOsBancos\": {\"campos\": ") << "posição"
                              << false << CheckLayout::standard();
    QTest::newRow("a list") << QByteArray("[1, 2]") << "não contém leiautes" << false
                            << CheckLayout::standard();
    QTest::newRow("font not a number")
        << QByteArray("{\"todosOsBancos\": {\"deslocamento\": {\"horizontal\": 1.5}, "
                      "\"campos\": {\"valor\": {\"fonte\": \"grande\"}}}}")
        << "Valor, fonte: não é um número; usado o padrão, 11 pt" << true << moved;
    QTest::newRow("bank code not a number")
        << QByteArray("{\"bancos\": {\"Bradesco\": {}}}") << "\"Bradesco\": não é um código" << true
        << CheckLayout::standard();
    QTest::newRow("banks as a list")
        << QByteArray("{\"todosOsBancos\": {\"deslocamento\": {\"horizontal\": 1.5}}, "
                      "\"bancos\": [{\"237\": {}}]}")
        << "\"bancos\" não é um grupo" << true << moved;
    QTest::newRow("a file too large to be layouts")
        << QByteArray(2 << 20, ' ') << "maior que" << false << CheckLayout::standard();
}

void TestCheckPage::damagedLayoutsFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, named);
    QFETCH(bool, readable);
    QFETCH(CheckLayout, common);
    {
        QFile damaged(CheckLayoutFile::path());
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(contents);
    }
    CheckLayoutFile file;
    QString error;
    QVERIFY(!file.load(&error));
    QVERIFY2(error.contains("LayoutsCheque.json") && error.contains("danificado") &&
                 error.contains(named),
             qPrintable(error));
    QCOMPARE(error.contains("Será usado o leiaute padrão"), !readable);
    QCOMPARE(file.layoutFor(237), common);
    const auto contentsOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    QCOMPARE(contentsOf(CheckLayoutFile::path()), contents);

    // Saving first sets the damaged file aside, whole, and never writes over it.
    CheckLayout changed = common;
    changed.offset = QPointF(2, 2);
    file.setCommonLayout(changed);
    QVERIFY2(file.save(&error), qPrintable(error));
    QCOMPARE(contentsOf(CheckLayoutFile::path() + ".danificado"), contents);
    CheckLayoutFile reread;
    QVERIFY2(reread.load(&error), qPrintable(error));
    QCOMPARE(reread.layoutFor(237), changed);
    file.setCommonLayout(CheckLayout::standard());
    QVERIFY(file.save(&error));
    QVERIFY(!QFile::exists(CheckLayoutFile::path() + ".danificado2"));
    QVERIFY(m_boxes->errors.isEmpty());
}

QTEST_MAIN(TestCheckPage)
#include "tst_checkpage.moc"
