// The check as printed: which texts land where on a PDF, for the standard layout, an offset and
// an A4 sheet, the test sheet, and texts long for their boxes.
#include "DataFixture.h"
#include "PlacedWords.h"
#include "checkprint/CheckPage.h"

using namespace PlacedWords;
using CheckRecords::FullCheck;
using CheckRecords::Record;

// Prints checks to PDF through CheckPage and reads the words back with their places in
// millimetres, so that the tests judge the sheet more than the items it was built from. The data
// functions supply checks, offsets, resolutions and expected places; placedAt answers with an
// empty string when a word is where it should be, else with the problem to show. CheckPage::words
// and CheckPage::problems, which tell whether texts fit, are held against the same layout. Record
// needs the metatype to travel in a data column.
Q_DECLARE_METATYPE(Record)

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
    void longTextsStayInTheirBoxes_data();
    void longTextsStayInTheirBoxes();
};

void TestCheckPage::initTestCase()
{
    // Nearly every test here reads a PDF back, so the whole class is skipped without the tool.
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
}

void TestCheckPage::printedTexts_data()
{
    QTest::addColumn<Record>("record");
    // A left of -1 stands where the place depends on the widths of the words before it. A fourth
    // number is the right edge, where the line's asterisks must end.
    QTest::addColumn<QList<Placed>>("expected");
    // All words on the page, so that a stray or doubled text fails too. In the long row the amount
    // is 1 word and the sum written out 19, together 20: asterisks touching a word add none, but
    // one alone on a line counts.
    QTest::addColumn<int>("wordCount");

    // The sum fits on the first line, so the second holds nothing but asterisks from its left edge
    // to 162.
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
    // Without stored words neither parentheses nor asterisks are printed, and the amount is the
    // only word.
    QTest::newRow("empty fields") << Record{{"Valor", 50.0}, {"ValorExtenso", QVariant()}}
                                  << QList<Placed>{{"#50,00#", 131.5, 2.9}} << 1;
    // The date brings its label with it: the amount, "Bom", "para" and the date make 4.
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
    // The page is the check itself, 175 by 80 mm, with a tenth of a millimetre left for rounding.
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
    // Fields are taken by position: this applies to records with Valor second and the words third.
    // A record of two fields gives an empty text here, and the post-dated one gives its date,
    // which the test of the name keeps out.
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
    // 13 times 15 characters, 195 in capitals, are more than two lines take.
    check.words = QString("QUINHENTOS MIL ").repeated(13);
    const CheckPage::Words words = CheckPage::words(check, CheckLayout::standard());
    QVERIFY(!words.fits);
    CheckData fitting;
    // 83 characters, too many for one line and few enough for two. The trim keeps a space from
    // standing before the closing parenthesis.
    fitting.words = QString("Cento e Vinte e Três ").repeated(4).trimmed();
    const CheckPage::Words two = CheckPage::words(fitting, CheckLayout::standard());
    QVERIFY(two.fits);
    QVERIFY(!two.second.isEmpty());
    // The break takes the place of exactly one space, and the parentheses enclose the whole sum,
    // not each line. The asterisks are no part of these two strings.
    QCOMPARE(two.first + ' ' + two.second, '(' + fitting.words + ')');
}

void TestCheckPage::offsetMovesEverything_data()
{
    QTest::addColumn<bool>("a4");
    QTest::addColumn<QPointF>("offset");
    // The shift expected of every text. On A4 it is the centring plus the offset: (210 - 175) / 2
    // = 17.5, and 18.5 with an offset of 1.
    QTest::addColumn<QPointF>("moved");
    // The amount goes from 131.5, 2.9 to 135, 0.9, so it is still on the page to be read back.
    QTest::newRow("right and up") << false << QPointF(3.5, -2) << QPointF(3.5, -2);
    // The payee goes from 6.9 to 0.4 mm from the left edge, still on the page.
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
    // An offset moves the texts and not the page, whose width depends on the sheet alone.
    QCOMPARE(qRound(page.width()), a4 ? 210 : 175);
    for (const Placed &placed : QList<Placed>{{"#1.500,00#", 131.5, 2.9},
                                              {"(Um", 52, 10.5},
                                              {"Fulano", 6.9, 22.8},
                                              {"Recife", 77.5, 29.6},
                                              {"24", 158, 29.6}}) {
        const QString problem = placedAt(words, placed, moved);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    // The test sheet has to shift as the check does, or positions measured on it would not hold
    // for the check. The ruler's 100, at 100.3 when unmoved, is expected at 103.8 in the first
    // row.
    const QList<Word> test = PdfWords::of(CheckPage::test(layout), 300);
    QVERIFY2(placedAt(test, {"100", 100.3, 2.2}, moved).isEmpty(),
             qPrintable(PdfWords::joined(test)));
}

void TestCheckPage::fillEndsAtTheBoxEdge_data()
{
    // A dot is about 0.35 mm wide at 72 dpi and 0.02 mm at 1200; the asterisks must reach the same
    // edge at each.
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
    // The filled lines are the two of the sum, which end at 162, and the payee's, which ends at
    // 135.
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
    // Along the left edge the numbers stand just below their ticks: 70.3 for the one at 70 mm.
    const QString left = placedAt(words, {"70", 2.2, 70.3});
    QVERIFY2(left.isEmpty(), qPrintable(left));
    // A field's name sits over the right end of its box, above it, so that the box's own text
    // never runs under it.
    const Word *day = findWord(words, {"Dia", 0, 0});
    // The pointer is null when the word is not on the page, so this must come before its box is
    // read.
    QVERIFY(day);
    // The day's box starts at 109.8: the name must begin to the right of that and end within 10 mm
    // of it.
    QVERIFY2(day->box.right() < 109.8 + 10 && day->box.left() > 109.8,
             qPrintable(QString::number(day->box.left())));
    // Tops grow downwards, so a name above its box has its bottom at or before the box's top, give
    // or take 0.1 mm.
    const qreal dayTop = CheckLayout::standard().fields[CheckLayout::Day].top;
    QVERIFY2(day->box.bottom() <= dayTop + 0.1,
             qPrintable(QString("%1 below %2").arg(day->box.bottom()).arg(dayTop)));
}

void TestCheckPage::longTextsStayInTheirBoxes_data()
{
    // The field, its text, and whether that text must be printed (a text of ordinary words, of
    // any length up to the field's size, fits at some size down to the smallest font; one of
    // the widest letters may not, and is then reported).
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("mustFit");
    // Repeated, it has 108 characters, enough for every length up to 100. A cut ending in a space
    // is trimmed, so lengths 5 and 6 both give "Maria".
    const QString payee =
        QString("Maria Aparecida dos Santos Oliveira e Companhia Ltda. ").repeated(2);
    // 26 characters, more than the 20 that are tried.
    const QString city = "São José dos Campos do Sul";
    for (int length = 1; length <= 100; ++length) {
        QTest::addRow("payee of %d", length)
            << int(CheckLayout::Payee) << payee.left(length).trimmed() << true;
        // False accepts either outcome: a few of these letters may fit, many may not, and the test
        // follows whichever is reported.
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
    // The other texts are short enough for their boxes, so that a problem can only concern the
    // field under test.
    check.hasAmount = true;
    check.amount = Money::fromCents(150000);
    check.words = "Um Mil,  e Quinhentos Reais.";
    (id == CheckLayout::Payee ? check.payee : check.city) = text;
    check.day = "15";
    const CheckLayout layout = CheckLayout::standard();
    const CheckLayout::Field box = layout.fields[id];
    // Both are asked about the same check and must agree: what problems reports has to be cut in
    // the document, and what it does not report has to print inside its box.
    const QStringList problems = CheckPage::problems(check, layout);
    const ReportDocument document = CheckPage::filled(check, layout);
    if (!problems.isEmpty()) {
        QVERIFY2(!mustFit, qPrintable(problems.join('\n')));
        QCOMPARE(problems, QStringList{QString("O texto de \"%1\" não cabe na largura do campo nem "
                                               "com fonte de 7 pt.")
                                           .arg(CheckLayout::fieldName(id))});
        // Not printed; the preview and the calibration window draw it cut at its box.
        bool cut = false;
        // The item keeps the full text and has the box's own left and width; clipping does the
        // cutting, and no asterisks follow.
        for (const ReportItem &item : document.pages.first().items)
            cut |= item.text == text && item.clip && item.fill.isEmpty() &&
                   qAbs(item.rect.left() - box.left) < 1e-9 &&
                   qAbs(item.rect.width() - box.width) < 1e-9;
        QVERIFY(cut);
        return;
    }
    QList<Word> printed;
    // The payee's words are picked by height alone, within 1.5 mm of the box's top, so that one
    // printed beside the box is still caught below.
    for (const Word &word : PdfWords::of(document, 1200)) {
        // The payee has its line; the city shares its line with the date, which starts at the
        // day.
        if (qAbs(word.box.top() - box.top) < 1.5 &&
            (id == CheckLayout::Payee ||
             word.box.left() < layout.fields[CheckLayout::Day].left - 0.5))
            printed << word;
    }
    // An empty list would pass the loop below without checking anything.
    QVERIFY(!printed.isEmpty());
    for (const Word &word : printed)
        QVERIFY2(word.box.left() >= box.left - 0.1 &&
                     word.box.right() <= box.left + box.width + 0.1,
                 qPrintable(QString("%1 from %2 to %3")
                                .arg(word.text)
                                .arg(word.box.left())
                                .arg(word.box.right())));
    // The asterisks after the text are fill. Without them the words must give the whole text, so
    // that one set in a smaller font loses nothing.
    QString whole = PdfWords::joined(printed);
    while (whole.endsWith('*'))
        whole.chop(1);
    QCOMPARE(whole, text.simplified());
}

QTEST_MAIN(TestCheckPage)
#include "tst_checkpage.moc"
