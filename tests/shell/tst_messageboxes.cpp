// Message boxes on a private X display with a window manager: sized for their lines and their
// caption, kept on the screen, and giving the focus back to the cell that was refused.
#include "InformationMessages.h"
#include "TableContents.h"
#include "WindowSystemFixture.h"
#include "controls/DataGrid.h"
#include "core/ValorPorExtenso.h"
#include "maintenance/UnitCheque.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

class TestMessageBoxes : public WindowSystemFixture
{
    Q_OBJECT

public:
    using WindowSystemFixture::WindowSystemFixture;

private slots:
    void messagesKeepTheirLines_data();
    void messagesKeepTheirLines();
    void questionIsWideEnoughForItsCaption();
    void longErrorIsWrappedOnTheScreen();
    void longLinesStayInsideTheBox_data();
    void longLinesStayInsideTheBox();
    void refusedCellKeepsTheFocusAfterItsBox();
};

void TestMessageBoxes::messagesKeepTheirLines_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("text");

    QTest::newRow("Resumo da Segurança")
        << Command([] { FrmPrincipal->ResumodaSeguranca1->trigger(); }) << resumoDaSeguranca;
    QTest::newRow("Atualização via Web")
        << Command([] { FrmPrincipal->AtualizacaoViaWeb1->trigger(); }) << atualizacaoViaWeb;
}

// Each of the three lines of an information message fits on one line of its box.
void TestMessageBoxes::messagesKeepTheirLines()
{
    QFETCH(Command, command);
    QFETCH(QString, text);
    start();
    FrmPrincipal->show();
    QVERIFY(QTest::qWaitForWindowExposed(FrmPrincipal));

    int lines = 0;
    QString shown;
    whileModal(command, [&](QWidget *modal) {
        auto *label = modal->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        shown = label->text();
        const QFontMetrics metrics(label->font());
        const QRect laidOut = metrics.boundingRect(
            QRect(0, 0, label->contentsRect().width(), 10000), Qt::TextWordWrap, label->text());
        lines = qRound(double(laidOut.height()) / metrics.lineSpacing());
    });
    QCOMPARE(shown, QString(text).replace('\r', '\n'));
    QCOMPARE(lines, 3);
}

// The question box leaves its caption room in the title bar, beside the window's buttons.
void TestMessageBoxes::questionIsWideEnoughForItsCaption()
{
    start();
    FrmPrincipal->show();
    QVERIFY(QTest::qWaitForWindowExposed(FrmPrincipal));

    int width = 0;
    int captionWidth = 0;
    whileModal([] { Application::instance()->askQuestion(QStringLiteral("Delete record?")); },
               [&](QWidget *modal) {
                   QFont bold = modal->font();
                   bold.setBold(true);
                   captionWidth = QFontMetrics(bold).horizontalAdvance(modal->windowTitle());
                   width = modal->width();
               });
    QVERIFY2(width >= captionWidth + 100,
             qPrintable(QString("%1 < %2 + 100").arg(width).arg(captionWidth)));
}

// A database error can be one long line: it is wrapped, and the box stays on the screen.
void TestMessageBoxes::longErrorIsWrappedOnTheScreen()
{
    start();
    const QString text = QStringLiteral("Falha ao abrir a tabela ").repeated(12);
    QRect box;
    QRect screen;
    QString shown;
    whileModal([&] { Application::instance()->showError(text); },
               [&](QWidget *modal) {
                   box = modal->frameGeometry();
                   screen = modal->screen()->availableGeometry();
                   shown = modal->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->text();
               });
    QCOMPARE(shown, text);
    QVERIFY2(screen.contains(box), qPrintable(QString("%1 x %2 at %3, %4")
                                                  .arg(box.width())
                                                  .arg(box.height())
                                                  .arg(box.x())
                                                  .arg(box.y())));
}

void TestMessageBoxes::longLinesStayInsideTheBox_data()
{
    QTest::addColumn<Command>("command");

    QTest::newRow("amount out of range")
        << Command([] { Application::instance()->showMessage(ValorForaDoIntervalo()); });
    QTest::newRow("question") << Command([] {
        Application::instance()->askQuestion(
            QStringLiteral("Cheque acima de R$ 100,00 sem nominal. Pela lei, o cheque acima desse "
                           "valor deve indicar o favorecido. Imprimir assim mesmo?"));
    });
    QTest::newRow("error") << Command([] {
        Application::instance()->showError(QStringLiteral("Falha ao abrir a tabela ").repeated(5));
    });
}

// A line wider than the box may become is wrapped inside it: the text stands wholly in the box,
// none of it hidden beyond the box's right edge, on a screen of the usual width.
void TestMessageBoxes::longLinesStayInsideTheBox()
{
    QFETCH(Command, command);
    start();
    FrmPrincipal->show();
    QVERIFY(QTest::qWaitForWindowExposed(FrmPrincipal));

    QRect label;
    QRect inside;
    int neededHeight = 0;
    whileModal(command, [&](QWidget *modal) {
        auto *text = modal->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(text);
        label = text->geometry();
        inside = modal->rect();
        neededHeight = QFontMetrics(text->font())
                           .boundingRect(QRect(0, 0, text->contentsRect().width(), 10000),
                                         Qt::TextWordWrap, text->text())
                           .height();
        QVERIFY(neededHeight <= text->contentsRect().height());
    });
    QVERIFY2(inside.contains(label), qPrintable(QString("label %1 wide at %2, box %3 wide")
                                                    .arg(label.width())
                                                    .arg(label.x())
                                                    .arg(inside.width())));
}

// In a maintenance window shown modally, as the main window shows it, a cell whose text is
// refused has the focus again once the box telling so is closed: what the user types next goes
// into the cell.
void TestMessageBoxes::refusedCellKeepsTheFocusAfterItsBox()
{
    start();
    FrmPrincipal->show();
    QVERIFY(QTest::qWaitForWindowExposed(FrmPrincipal));
    TableContents::fill("TblChEmitido.db",
                        {{{"Codigo", 1}, {"Valor", 1.0}}, {{"Codigo", 2}, {"Valor", 2.0}}});
    TFrmChEmitido window(FrmPrincipal);
    auto *grid = window.findChild<DataGrid *>(QStringLiteral("DBGrid1"));
    QVERIFY(grid);
    const QModelIndex valor = grid->model()->index(0, 5);
    QPointer<QWidget> editor;
    bool boxSeen = false;
    QString focusAfterBox;
    QString typed;
    int settled = 0;
    QTimer driver;
    connect(&driver, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!editor) {
            // The click gives the grid the focus only once the window manager made the window
            // active, which may come some time after it is shown.
            if (modal != &window || !window.windowHandle()->isExposed() ||
                QApplication::activeWindow() != &window)
                return;
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(valor).center());
            // The first letter opens the cell's editor, the others go into it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
            editor = grid->indexWidget(valor);
            if (editor)
                QTest::keyClicks(editor, "bc");
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(1, 1)).center());
        } else if (qobject_cast<QMessageBox *>(modal)) {
            if (modal->windowHandle()->isExposed()) {
                boxSeen = true;
                QTest::keyClick(modal, Qt::Key_Return);
            }
        } else if (boxSeen && modal == &window && QApplication::activeWindow() == &window &&
                   ++settled == 10) {
            QWidget *focus = QApplication::focusWidget();
            focusAfterBox = focus ? focus->metaObject()->className() : QString("nenhum");
            if (focus)
                QTest::keyClicks(focus, "9");
            if (auto *line = qobject_cast<QLineEdit *>(editor.data()))
                typed = line->text();
            driver.stop();
            window.reject();
        }
    });
    driver.start(20);
    // A window that never comes back must not hang the suite.
    QTimer::singleShot(20000, &window, [&] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        window.reject();
    });
    window.exec();
    QVERIFY(editor);
    QVERIFY(boxSeen);
    QVERIFY2(focusAfterBox.contains("LineEdit"), qPrintable(focusAfterBox));
    QCOMPARE(typed, QString("abc9"));
}

int main(int argc, char **argv)
{
    return WindowSystemFixture::run<TestMessageBoxes>(argc, argv);
}

#include "tst_messageboxes.moc"
