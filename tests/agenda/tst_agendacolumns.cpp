// The agenda's columns and boxes: amounts right-aligned at their column's edge on screen and on
// paper, and amounts of millions and long bank names kept whole.
#include "AgendaWindow.h"
#include "DataFixture.h"
#include "PdfWords.h"
#include "agenda/AgendaListing.h"

#include <QRegularExpression>

using namespace AgendaWindow;
using AgendaFixture::day;
using AgendaFixture::today;

class TestAgendaColumns : public DataFixture
{
    Q_OBJECT

private slots:
    void amountsEndAtTheColumnsEdge();
    void largeAmountsAndLongNamesFit();
};

// Amounts stand right-aligned at their column's edge, on screen and on paper, whatever their
// width.
void TestAgendaColumns::amountsEndAtTheColumnsEdge()
{
    AgendaFixture::fill();
    const auto window = shownAgenda();
    const QAbstractItemModel *model = window->AgendaGrid->model();
    QCOMPARE(
        model->headerData(AgendaRow::Valor, Qt::Horizontal, Qt::TextAlignmentRole).value<int>() &
            Qt::AlignHorizontal_Mask,
        int(Qt::AlignRight));
    QCOMPARE(model->index(1, AgendaRow::Valor).data(Qt::TextAlignmentRole).value<int>() &
                 Qt::AlignHorizontal_Mask,
             int(Qt::AlignRight));
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    const ReportDocument document =
        AgendaListing::document(window->agenda(), window->filter(), today());
    static const QRegularExpression amount("^[\\d.]+,\\d\\d$");
    QList<double> rightEdges;
    for (const PdfWords::Word &word : PdfWords::of(document)) {
        if (amount.match(word.text).hasMatch())
            rightEdges << word.box.right();
    }
    // Every check, day, total and balance of the period.
    QCOMPARE(rightEdges.size(), 21);
    const auto [least, most] = std::minmax_element(rightEdges.cbegin(), rightEdges.cend());
    QVERIFY2(*most - *least < 0.5, qPrintable(QString("%1 to %2").arg(*least).arg(*most)));
}

// Amounts of millions keep every digit in their column, the balance with its minus sign too,
// and a bank name of a hundred letters leaves the other filters room to show what is typed.
void TestAgendaColumns::largeAmountsAndLongNamesFit()
{
    const QString longName = "Banco Cooperativo de Crédito dos Produtores Rurais e Empresários "
                             "do Vale do Rio Grande do Sul Ltda..";
    TableContents::fill("TblBanco.DB", "Nome", {longName});
    TableContents::fill(
        "TblChEmitido.db",
        {{{"Codigo", 1}, {"Banco", longName}, {"Valor", 12345678.9}, {"BomPara", today()}},
         {{"Codigo", 2}, {"Banco", longName}, {"Valor", 99999999.99}, {"BomPara", day(1)}}});
    const auto window = shownAgenda();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTableView *grid = window->AgendaGrid;
    bool balanceSeen = false;
    for (int r = 0; r < window->model()->rowCount(); ++r) {
        const QModelIndex cell = grid->model()->index(r, AgendaRow::Valor);
        const QString text = cell.data().toString();
        balanceSeen = balanceSeen || text == "-" + R + "112.345.678,89";
        const QFont font = cell.data(Qt::FontRole).isValid()
                               ? cell.data(Qt::FontRole).value<QFont>()
                               : grid->font();
        QFont shown = grid->font();
        shown.setBold(font.bold());
        const int needed = QFontMetrics(shown).horizontalAdvance(text);
        QVERIFY2(needed + 8 <= grid->columnWidth(AgendaRow::Valor),
                 qPrintable(QString("%1 needs %2 of %3")
                                .arg(text)
                                .arg(needed)
                                .arg(grid->columnWidth(AgendaRow::Valor))));
    }
    QVERIFY(balanceSeen);
    const QFontMetrics metrics = window->fontMetrics();
    const auto wideEnough = [](QWidget *box, int needed) {
        return box->width() >= needed ? QByteArray()
                                      : QString("%1 is %2 wide of %3")
                                            .arg(box->objectName())
                                            .arg(box->width())
                                            .arg(needed)
                                            .toUtf8();
    };
    const int tenLetters = metrics.horizontalAdvance(QString(10, 'M'));
    QCOMPARE(wideEnough(window->PayeeFilter, tenLetters), QByteArray());
    QCOMPARE(wideEnough(window->BankFilter, tenLetters), QByteArray());
    const int millions = metrics.horizontalAdvance("9.999.999,99") + 8;
    QCOMPARE(wideEnough(window->MinimumFilter, millions), QByteArray());
    QCOMPARE(wideEnough(window->MaximumFilter, millions), QByteArray());

    // Printed, every amount is whole too, however wide.
    const ReportDocument document =
        AgendaListing::document(window->agenda(), window->filter(), today());
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    const QString printed = PdfWords::joined(PdfWords::of(document));
    for (const QString &whole : {QString("-R$ 112.345.678,89"), QString("R$ 99.999.999,99")})
        QVERIFY2(printed.simplified().contains(whole), qPrintable(printed));
}

QTEST_MAIN(TestAgendaColumns)
#include "tst_agendacolumns.moc"
