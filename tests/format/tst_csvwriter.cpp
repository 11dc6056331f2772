/*
 * Checks the CSV export at three levels: the exact text of single cells, whole files read back,
 * and a file converted by LibreOffice Calc. For files, parse undoes the CSV quoting and shownText
 * then undoes the ="..." formula that protects texts a spreadsheet would convert, so the result
 * can be compared with the stored text. CsvWriter::write pulls its values through a callback by
 * row and field, so the tests feed it from literals as well as from a TableCursor. The Calc test
 * skips itself where the program is not installed.
 */
#include "TableContents.h"
#include "TestDataDir.h"
#include "format/CsvWriter.h"
#include "storage/TableCursor.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Reads CSV as a spreadsheet does: ";" between cells, quoted cells with doubled quotes and line
// breaks inside them, records ended by CR LF.
QList<QStringList> parse(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote inside a quoted cell is one quote of text: "a""b" reads as a"b. The
            // second one is skipped, so it cannot end the cell.
            if (c == '"' && i + 1 < text.size() && text.at(i + 1) == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"' && cell.isEmpty()) {
            // A quote opens a quoted cell only while the cell is still empty; further on in an
            // unquoted cell it is ordinary text.
            quoted = true;
        } else if (c == ';') {
            row << cell;
            cell.clear();
        } else if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') {
            // Only CR LF together ends a record. A lone CR or LF outside quotes falls through to
            // the cell's text, so a file with other line ends fails on its row count.
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
            ++i;
        } else {
            cell += c;
        }
    }
    // Keeps a last record without CR LF. After a closing CR LF both cell and row are empty, so no
    // blank extra row is counted.
    if (!cell.isEmpty() || !row.isEmpty())
        rows << (row << cell);
    return rows;
}

// The text a spreadsheet shows for a cell written as the formula ="...".
QString shownText(const QString &cell)
{
    // Cells that are not such a formula show exactly what they contain.
    if (!cell.startsWith("=\"") || !cell.endsWith('"'))
        return cell;
    // Drops the leading =" and the closing quote, three characters in all. The line breaks joined
    // in as CHAR(10) and CHAR(13) then become real ones: ="a"&CHAR(10)&"b" gives a, a line feed
    // and b.
    return cell.mid(2, cell.size() - 3)
        .replace("\"&CHAR(10)&\"", "\n")
        .replace("\"&CHAR(13)&\"", "\r")
        .replace("\"\"", "\"");
}

QByteArray readAll(const QString &file)
{
    // A file that cannot be opened reads as empty, so the checks on its content fail instead of
    // passing unnoticed.
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

} // namespace

class TestCsvWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void texts_data();
    void texts();
    void values_data();
    void values();
    void wholeTable();
    void stoppedWritingLeavesNoFile();
    void spreadsheetShowsWhatIsStored();
};

// Pairs a stored text with the exact cell expected for it. In these rows a text containing a
// digit, starting with = + - or @, or spelling a truth value becomes a formula; other texts are
// quoted only if they hold a separator, a quote or a line break.
void TestCsvWriter::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");

    QTest::newRow("plain") << "Banco Um"
                           << "Banco Um";
    QTest::newRow("accents") << "Caixa Econômica São João"
                             << "Caixa Econômica São João";
    QTest::newRow("separator") << "Rua A; fundos"
                               << "\"Rua A; fundos\"";
    // Two layers of quoting: the formula ="Rua A; nº 5" has its own quotes doubled and is then
    // wrapped in CSV quotes. Without the digit, as in the row above, CSV quotes alone are enough.
    QTest::newRow("separator and a number") << "Rua A; nº 5"
                                            << "\"=\"\"Rua A; nº 5\"\"\"";
    QTest::newRow("quotes") << "o \"Zé\""
                            << "\"o \"\"Zé\"\"\"";
    QTest::newRow("line break") << "linha um\nlinha dois"
                                << "\"linha um\nlinha dois\"";
    // Inside a formula the break is not written raw: the text is split and joined again with
    // CHAR(10).
    QTest::newRow("line break and numbers") << "linha 1\nlinha 2"
                                            << "\"=\"\"linha 1\"\"&CHAR(10)&\"\"linha 2\"\"\"";
    QTest::newRow("windows line break") << "a\r\nb"
                                        << "\"a\r\nb\"";
    // Four quotes: one opens the cell, two stand for the quote itself and one closes the cell.
    QTest::newRow("only a quote") << "\""
                                  << "\"\"\"\"";
    QTest::newRow("comma stays") << "1,5 e 2"
                                 << "\"=\"\"1,5 e 2\"\"\"";
    // What a spreadsheet would run or convert is written as a formula giving back the text.
    QTest::newRow("formula") << "=1+1"
                             << "\"=\"\"=1+1\"\"\"";
    // A quote of the text is doubled once for the formula's string and again for CSV, so it comes
    // out as four.
    QTest::newRow("link") << "=HYPERLINK(\"http://x\")"
                          << "\"=\"\"=HYPERLINK(\"\"\"\"http://x\"\"\"\")\"\"\"";
    QTest::newRow("plus") << "+x"
                          << "\"=\"\"+x\"\"\"";
    QTest::newRow("minus") << "-x"
                           << "\"=\"\"-x\"\"\"";
    QTest::newRow("at") << "@x"
                        << "\"=\"\"@x\"\"\"";
    // Read as a number this would become 1 and lose its zeros.
    QTest::newRow("leading zeros") << "0001"
                                   << "\"=\"\"0001\"\"\"";
    QTest::newRow("day and month") << "22/12"
                                   << "\"=\"\"22/12\"\"\"";
    QTest::newRow("percentage") << "12%"
                                << "\"=\"\"12%\"\"\"";
    QTest::newRow("truth value") << "Verdadeiro"
                                 << "\"=\"\"Verdadeiro\"\"\"";
    QTest::newRow("line break in a formula") << "=a\nb"
                                             << "\"=\"\"=a\"\"&CHAR(10)&\"\"b\"\"\"";
    QTest::newRow("spaces kept") << "  dois  "
                                 << "  dois  ";
}

// Tests one text twice: as a single cell against the exact expected form, then through a whole
// file that is parsed and must give the text back.
void TestCsvWriter::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    // The text goes into both a String and a Memo field, which must treat it alike; the third
    // field stays without a value.
    const QList<FieldDef> fields = {{"Nome", FieldDef::Type::String, 100},
                                    {"Obs", FieldDef::Type::Memo, 240},
                                    {"Vazio", FieldDef::Type::String, 10}};
    QCOMPARE(CsvWriter::cell(fields.at(0), text), written);

    QTemporaryDir dir;
    const QString file = dir.filePath("t.csv");
    QString error;
    // Row 0 carries the text under test and row 1 a plain word, so a quoting mistake in the first
    // would show up as a shifted or merged second record.
    QVERIFY(CsvWriter::write(
        file, fields, 2,
        [&](int row, int field) {
            return field == 2 ? QVariant() : QVariant(row == 0 ? text : QString("depois"));
        },
        {}, &error));
    const QByteArray bytes = readAll(file);
    // The file must open with the three-byte UTF-8 byte order mark, which mid(3) cuts off before
    // the parsing.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> rows = parse(QString::fromUtf8(bytes.mid(3)));
    // The heading and two records, even when the text itself contains line breaks.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0), QStringList({"Nome", "Obs", "Vazio"}));
    QCOMPARE(rows.at(1).size(), 3);
    QCOMPARE(shownText(rows.at(1).at(0)), text);
    QCOMPARE(shownText(rows.at(1).at(1)), text);
    QCOMPARE(rows.at(1).at(2), QString());
    QCOMPARE(rows.at(2), QStringList({"depois", "depois", ""}));
}

// Numbers and dates are written bare, with no formula around them: the field's type decides, so
// -42 stays a number while the text -x is protected.
void TestCsvWriter::values_data()
{
    QTest::addColumn<FieldDef::Type>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("written");

    using T = FieldDef::Type;
    QTest::newRow("integer") << T::Integer << QVariant(-42) << "-42";
    // Two decimals and no grouping point, unlike the text shown in windows.
    QTest::newRow("amount") << T::Currency << QVariant(1234567.5) << "1234567,50";
    QTest::newRow("cents") << T::Currency << QVariant(0.01) << "0,01";
    // Rounded to cents as the windows and listings show it, half away from zero.
    QTest::newRow("half a cent") << T::Currency << QVariant(1.005) << "1,01";
    QTest::newRow("negative amount") << T::Currency << QVariant(-3.2) << "-3,20";
    // Just under their whole cents as doubles (0,29 × 100 is 28,999…): rounded, not cut.
    QTest::newRow("0,29") << T::Currency << QVariant(0.29) << "0,29";
    QTest::newRow("1,15") << T::Currency << QVariant(1.15) << "1,15";
    QTest::newRow("4,35") << T::Currency << QVariant(4.35) << "4,35";
    QTest::newRow("1 234,57") << T::Currency << QVariant(1234.57) << "1234,57";
    QTest::newRow("date") << T::Date << QVariant(QDate(2026, 1, 5)) << "05/01/2026";
    // A missing amount leaves an empty cell, not 0,00.
    QTest::newRow("empty amount") << T::Currency << QVariant() << "";
    QTest::newRow("empty date") << T::Date << QVariant() << "";
    QTest::newRow("empty integer") << T::Integer << QVariant() << "";
}

void TestCsvWriter::values()
{
    QFETCH(FieldDef::Type, type);
    QFETCH(QVariant, value);
    QFETCH(QString, written);
    QCOMPARE(CsvWriter::cell({"Campo", type, 0}, value), written);
}

// Exports a real table through its cursor. The first record fills five fields and the second only
// one, so the test also shows that unset fields keep their place as empty cells.
void TestCsvWriter::wholeTable()
{
    // Declared before the cursor, so it is destroyed after it.
    TestDataDir data;
    TableContents::fill("TblChEmitido.DB", {{{"Codigo", 7},
                                             {"Banco", "Itaú; Centro"},
                                             {"Emissao", QDate(2026, 12, 22)},
                                             {"Valor", 1500.0},
                                             {"ValorExtenso", "Um Mil,  e Quinhentos Reais."}},
                                            {{"Nominal", "só isto"}}});
    TableCursor cursor("TblChEmitido.DB");
    QVERIFY(cursor.open());
    QList<FieldDef> fields = cursor.definition()->fields();
    QTemporaryDir dir;
    const QString file = dir.filePath("cheques.csv");
    QList<int> reported;
    QString error;
    QVERIFY2(CsvWriter::write(
                 file, fields, cursor.recordCount(),
                 [&](int row, int field) { return cursor.valueAt(row, field); },
                 [&](int rows) {
                     reported << rows;
                     return true;
                 },
                 &error),
             qPrintable(error));
    // The last progress report must give the full count of records; at least one report is needed,
    // since last() may not be called on an empty list.
    QCOMPARE(reported.last(), 2);
    const QList<QStringList> rows = parse(QString::fromUtf8(readAll(file).mid(3)));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0),
             QStringList({"Codigo", "Banco", "Agencia", "Conta", "Emissao", "Valor", "ValorExtenso",
                          "Nominal", "BomPara", "Dia", "Mes", "Ano", "Cidade"}));
    // The semicolon in the bank's name does not split the cell, and the double space in the worded
    // amount survives.
    QCOMPARE(rows.at(1), QStringList({"7", "Itaú; Centro", "", "", "22/12/2026", "1500,00",
                                      "Um Mil,  e Quinhentos Reais.", "", "", "", "", "", ""}));
    QCOMPARE(rows.at(2), QStringList({"", "", "", "", "", "", "", "só isto", "", "", "", "", ""}));
}

// A progress callback that returns false must stop the export. It does so at the first report of
// 2000 rows or more, well before the 5000 asked for.
void TestCsvWriter::stoppedWritingLeavesNoFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("parado.csv");
    QString error;
    QVERIFY(!CsvWriter::write(
        file, {{"N", FieldDef::Type::Integer, 0}}, 5000, [](int row, int) { return row; },
        [](int rows) { return rows < 2000; }, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(file));
    // The folder itself must be empty too, so a partial file left under another name also fails
    // the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

namespace {

// One cell as the spreadsheet holds it: its type and its value ("string", "float", "date"...).
struct SheetCell
{
    QString type;
    // Kept as the document spells it: 1500.5 with a point, 2026-12-22 in ISO order.
    QString value;
};

// The cells of the first sheet of a flat OpenDocument spreadsheet, row by row; a string cell's
// value is the text it shows.
QList<QList<SheetCell>> readSheet(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&in);
    QList<QList<SheetCell>> rows;
    // The string cell whose text is being collected, or null. It points into the lists, so it must
    // be given up before another cell or row is appended, which may move the elements.
    SheetCell *cell = nullptr;
    int paragraphs = 0;
    bool inParagraph = false;
    // Also ends on malformed XML, since atEnd() is true after an error; the rows read so far are
    // then returned.
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.qualifiedName();
        if (xml.isEndElement() && name == u"table:table")
            break;
        if (xml.isStartElement() && name == u"table:table-row") {
            rows.append(QList<SheetCell>());
        } else if (xml.isStartElement() && name == u"table:table-cell") {
            const QXmlStreamAttributes a = xml.attributes();
            // A missing count converts to 0 and is raised to 1. The cap of 20 keeps a long run of
            // blank cells at the end of a row from filling the list.
            const int repeated =
                qMin(20, qMax(1, a.value("table:number-columns-repeated").toInt()));
            const QString type = a.value("office:value-type").toString();
            QString value =
                a.value(type == "date" ? "office:date-value" : "office:value").toString();
            // Read from its own attribute, so a text that was wrongly turned into a truth value is
            // reported with what it became.
            if (type == "boolean")
                value = a.value("office:boolean-value").toString();
            for (int i = 0; i < repeated; ++i)
                rows.last().append({type, value});
            cell = &rows.last().last();
            paragraphs = 0;
            // The attribute, when present, is the cell's whole text; clearing the pointer keeps
            // the paragraphs below from being added to it again.
            if (a.hasAttribute("office:string-value")) {
                cell->value = a.value("office:string-value").toString();
                cell = nullptr;
            }
        } else if (cell && cell->type == "string" && xml.isStartElement()) {
            if (name == u"text:p") {
                inParagraph = true;
                // A line break in a cell is stored as a new paragraph, so each one after the first
                // adds a line feed: two paragraphs give "linha 1\nlinha 2".
                if (paragraphs++ > 0)
                    cell->value += '\n';
            } else if (name == u"text:s")
                cell->value += QString(qMax(1, xml.attributes().value("text:c").toInt()), ' ');
            else if (name == u"text:line-break")
                cell->value += '\n';
            else if (name == u"text:tab")
                cell->value += '\t';
        } else if (xml.isEndElement() && name == u"text:p") {
            inParagraph = false;
        } else if (cell && inParagraph && xml.isCharacters()) {
            // Characters outside a paragraph, such as the indentation between elements, are not
            // cell text. Paragraphs of numbers and dates are passed over as well, because
            // inParagraph is set only in string cells.
            cell->value += xml.text();
        } else if (xml.isEndElement() && name == u"table:table-cell") {
            cell = nullptr;
        }
    }
    return rows;
}

} // namespace

// The export opened by LibreOffice Calc with the Brazilian import options: every text shows as
// stored and runs nothing, codes keep their zeros, amounts stay numbers and dates dates.
void TestCsvWriter::spreadsheetShowsWhatIsStored()
{
    const QString calc = QStandardPaths::findExecutable("soffice");
    if (calc.isEmpty())
        QSKIP("LibreOffice Calc is not installed (Debian package libreoffice-calc-nogui): the "
              "export is not checked against a spreadsheet");
    // Texts that a spreadsheet tends to run or convert: formulas, a phone number with a plus sign,
    // codes with zeros, and forms that look like dates, times, percentages, exponents or currency.
    // Plain texts are mixed in to show that they pass unchanged.
    const QStringList texts = {"Banco Um",
                               "=1+1",
                               "=HYPERLINK(\"http://exemplo\";\"clique\")",
                               "+55 41 3333-4444",
                               "-x",
                               "@SOMA(1)",
                               "0001",
                               "000987",
                               "22/12",
                               "12%",
                               "VERDADEIRO",
                               "falso",
                               "1,5 e 2",
                               "1e5",
                               "R$ 10,00",
                               "dez/26",
                               "12:30",
                               "linha 1\nlinha 2",
                               "=a\r\nb",
                               "  dois  ",
                               "o \"Zé\"",
                               "Rua A; nº 5",
                               "Caixa Econômica São João"};
    const QList<FieldDef> fields = {{"Codigo", FieldDef::Type::Integer, 0},
                                    {"Nome", FieldDef::Type::String, 100},
                                    {"Valor", FieldDef::Type::Currency, 0},
                                    {"Emissao", FieldDef::Type::Date, 0}};
    QTemporaryDir dir;
    const QString file = dir.filePath("cheques.csv");
    QString error;
    QVERIFY2(CsvWriter::write(
                 file, fields, texts.size(),
                 [&](int row, int field) -> QVariant {
                     switch (field) {
                     case 0:
                         return row + 1;
                     case 1:
                         return texts.at(row);
                     case 2:
                         return 1500.5 + row;
                     default:
                         return QDate(2026, 12, 22).addDays(row);
                     }
                 },
                 {}, &error),
             qPrintable(error));
    // The mask covers the read, write and execute bits of group and others, all of which must be
    // off.
    QCOMPARE(QFile::permissions(file) & QFile::Permissions(0x0077), QFile::Permissions());

    QProcess process;
    // A profile inside the temporary folder keeps the run apart from the user's own settings and
    // from an open LibreOffice. The import options have to match the writer: 59 and 34 are the
    // character codes of the semicolon and the quote.
    process.start(
        calc,
        {"--headless", "--norestore",
         "-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("perfil")).toString(),
         "--infilter=CSV:59,34,76,1,,1046", "--convert-to", "fods", "--outdir", dir.path(), file});
    // Waits up to three minutes; a program that failed to start gives false here too.
    QVERIFY(process.waitForFinished(180000));
    QCOMPARE(process.exitCode(), 0);
    const QList<QList<SheetCell>> rows = readSheet(dir.filePath("cheques.fods"));
    // At least one row more than there are texts, for the heading; this also keeps rows.at(row +
    // 1) in range below.
    QVERIFY2(rows.size() > texts.size(), qPrintable(QString::number(rows.size())));
    for (int row = 0; row < texts.size(); ++row) {
        const QList<SheetCell> &cells = rows.at(row + 1);
        QVERIFY(cells.size() >= 4);
        QCOMPARE(cells.at(0).type, QString("float"));
        QCOMPARE(cells.at(0).value, QString::number(row + 1));
        QCOMPARE(cells.at(1).type, QString("string"));
        // The type and the value are both checked: 0001 turned into a number would already fail on
        // the type.
        QCOMPARE(cells.at(1).value, texts.at(row));
        QCOMPARE(cells.at(2).type, QString("float"));
        QCOMPARE(cells.at(2).value.toDouble(), 1500.5 + row);
        QCOMPARE(cells.at(3).type, QString("date"));
        // The dates run on across the new year: row 10 is 2027-01-01.
        QCOMPARE(cells.at(3).value, QDate(2026, 12, 22).addDays(row).toString(Qt::ISODate));
    }
}

// Runs without a display, as nothing here needs widgets. The moc file is included after it because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCsvWriter)
#include "tst_csvwriter.moc"
