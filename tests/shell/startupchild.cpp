// Runs the program's start-up and event loop in a process of its own, so that the tests can see
// how the program ends. Every box is written to standard output, one line each, instead of being
// shown. With the argument "sair", once the main window is active it leaves a new bank record
// pending in the bank window and presses Ctrl+S in the main window; the question about the
// pending record is answered "Descartar".
#include "app/Startup.h"
#include "maintenance/UnitBanco.h"
#include "platform/Application.h"
#include "storage/DatabaseDirectory.h"
#include "storage/TableCursor.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    DatabaseDirectory::setDataHome(qEnvironmentVariable("XDG_DATA_HOME"));
    Application::instance()->setBoxHandler([](Application::Box box, const QString &text) {
        std::printf("%s %s\n", box == Application::Box::Error ? "erro" : "mensagem",
                    text.toUtf8().constData());
        std::fflush(stdout);
    });
    Application::instance()->setChoiceHandler([](const QString &text, const QStringList &choices) {
        std::printf("pergunta %s\n", QString(text).replace('\n', ' ').toUtf8().constData());
        std::fflush(stdout);
        return int(choices.indexOf(QStringLiteral("Descartar")));
    });

    QTimer sair;
    if (argc > 1 && qstrcmp(argv[1], "sair") == 0) {
        sair.setInterval(10);
        QObject::connect(&sair, &QTimer::timeout, [&sair] {
            QWidget *main = Application::instance()->mainForm();
            if (!main || QApplication::activeWindow() != main)
                return;
            sair.stop();
            FrmBanco->Table1->insert();
            FrmBanco->Table1->setValue(QStringLiteral("Nome"), QStringLiteral("Pendente"));
            QTest::keyClick(main, Qt::Key_S, Qt::ControlModifier);
        });
        sair.start();
    }
    return Startup::run();
}
