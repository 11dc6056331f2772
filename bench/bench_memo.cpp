// The bank window's remark box with a very long remark: the remark shown, one key typed at its
// end and the remark written back, for one line without a space of 300 000 and of 600 000
// characters, beside the same amount of text in lines of 80 characters (which a plain-text editor
// lays out only where it is seen, so it costs next to nothing). One huge line has to be laid out
// whole, so it costs more, but the same number of times more at both lengths: the time grows with
// the length, not with its square. Last, a plain QPlainTextEdit with Qt's own wrapping at word
// boundaries doing the same with one line of 60 000 characters, the cost the remark box avoids
// (it grows with the square of the length: seconds at 100 000).
#include "controls/DataMemo.h"
#include "controls/DataSource.h"
#include "storage/DatabaseDirectory.h"
#include "storage/TableCursor.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "PairedRuns.h"

#include <benchmark/benchmark.h>

namespace {

// One line without a space, or the same number of letters in lines of 80.
QString remark(int length, bool oneLine)
{
    QString text(length, QLatin1Char('a'));
    if (!oneLine) {
        for (int i = 80; i < length; i += 81)
            text[i] = QLatin1Char('\n');
    }
    return text;
}

void storeRemark(const QString &text)
{
    TableCursor table("TblBanco.DB");
    table.open();
    if (table.isEmpty())
        table.append();
    else
        table.edit();
    table.setValue("Obs", text);
    table.post();
}

// What the user does: the window shows the bank, the user clicks at the end of the remark, types
// one letter and leaves the box, which writes the remark.
void showTypeAndWrite()
{
    TableCursor table("TblBanco.DB");
    DataSource source(&table);
    QWidget window;
    DataMemo memo(&window);
    memo.setGeometry(120, 160, 449, 145);
    memo.setDataField("Obs");
    memo.setDataSource(&source);
    QWidget other(&window);
    other.setFocusPolicy(Qt::StrongFocus);
    window.show();
    table.open();
    memo.repaint();
    memo.setFocus();
    memo.moveCursor(QTextCursor::End);
    QTest::keyClick(&memo, Qt::Key_X);
    memo.repaint();
    other.setFocus();
    benchmark::DoNotOptimize(table.value("Obs").toString().size());
}

// The same steps on a plain editor with Qt's own wrapping, from the text in memory.
void plainEditor(const QString &text)
{
    QPlainTextEdit editor;
    editor.resize(449, 145);
    editor.show();
    editor.setPlainText(text);
    editor.repaint();
    editor.setFocus();
    editor.moveCursor(QTextCursor::End);
    QTest::keyClick(&editor, Qt::Key_X);
    editor.repaint();
    benchmark::DoNotOptimize(editor.toPlainText().size());
}

// Ours showing a text of one line or of many lines stored in the bank table, alternately.
void compareLines(const char *what, int length, int pairs, double goal)
{
    const QString oneLine = remark(length, true);
    const QString manyLines = remark(length, false);
    comparePaired(
        what,
        [&] {
            storeRemark(oneLine);
            showTypeAndWrite();
        },
        [&] {
            storeRemark(manyLines);
            showTypeAndWrite();
        },
        pairs, goal);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir home;
    DatabaseDirectory::setDataHome(home.path());
    QString error;
    DatabaseDirectory::prepare(&error);

    compareLines("remark shown, typed into, written: one line of 300 000 characters / 300 000 "
                 "in lines of 80",
                 300000, 5, 10.0);
    compareLines("remark shown, typed into, written: one line of 600 000 characters / 600 000 "
                 "in lines of 80",
                 600000, 5, 10.0);
    const QString line = remark(60000, true);
    comparePaired(
        "one line of 60 000 characters shown, typed into, read: our remark box / plain editor "
        "wrapping at word boundaries",
        [&] {
            storeRemark(line);
            showTypeAndWrite();
        },
        [&] {
            storeRemark(line);
            plainEditor(line);
        },
        3, 0.2);
    benchmark::Shutdown();
    return 0;
}
