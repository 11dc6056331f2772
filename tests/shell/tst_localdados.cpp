// The window that chooses where the register is kept, driven through its widgets against a
// PostgreSQL server of the test's own.
#include "BoxRecorder.h"
#include "PostgresServer.h"
#include "TestDataDir.h"
#include "shell/UnitLocalDados.h"
#include "storage/ServerConnection.h"
#include "storage/TableCursor.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

// Works the window that chooses between local data and a PostgreSQL server, and checks the message
// boxes, the saved settings and the server's tables. One server, one data folder and one box
// recorder serve the whole run, while the window is made anew for each test or data row and the
// settings file is deleted afterwards. What a test creates on the server stays there for the later
// ones, so their order matters. Tests that need a live server are skipped when it could not be
// started.
class TestLocalDados : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void localByDefault();
    void savesServerChoiceWithoutPassword();
    void cancelKeepsChoice();
    void invalidSchemaIsNotSaved();
    void testConnection_data();
    void testConnection();
    // Qt Test runs the slots in the order they are declared. This one creates the tables in the
    // default schema, so it must follow testConnection, whose first row expects them to be
    // missing.
    void createTablesThenTest();
    void copiesRegisterAskingBeforeReplacing();

private:
    // Chooses the server and types its fields, as a user would.
    void typeServer(const QString &user, const QString &password);
    // Returns the raw settings file, or an empty string when it can't be opened, so an empty
    // result stands for nothing saved.
    QString settingsText() const;

    // Members are destroyed in reverse order, so the data folder and the recorder outlive the
    // window.
    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<BoxRecorder> m_boxes;
    std::unique_ptr<TFrmLocalDados> m_window;
    PostgresServer m_server;
    bool m_serverUp = false;
};

void TestLocalDados::initTestCase()
{
    m_data = std::make_unique<TestDataDir>();
    m_boxes = std::make_unique<BoxRecorder>();
    // Each step runs only if the one before it succeeded. The role has to exist before the
    // database that names it as owner. A failure here fails no test; it only leaves the flag
    // false.
    m_serverUp = ServerConnection::driverAvailable() && m_server.start() &&
                 m_server.exec({QStringLiteral("CREATE ROLE dono LOGIN PASSWORD 'senha-certa'"),
                                QStringLiteral("CREATE DATABASE registro OWNER dono")});
}

void TestLocalDados::init()
{
    // The password is kept for the whole process, outside the window. Left over from an earlier
    // test, it could answer for the "no password" row.
    ServerConnection::setPassword(QString());
    // The recorder outlives each test, and the tests count boxes from zero.
    m_boxes->errors.clear();
    m_boxes->messages.clear();
    m_boxes->questions.clear();
    m_window = std::make_unique<TFrmLocalDados>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestLocalDados::cleanup()
{
    m_window.reset();
    // The QSettings object serves only to find the path. With the file gone, the next window
    // starts from the local choice.
    QFile::remove(QSettings(QSettings::NativeFormat, QSettings::UserScope,
                            QStringLiteral("Corvala"), QStringLiteral("Talvix"))
                      .fileName());
}

void TestLocalDados::typeServer(const QString &user, const QString &password)
{
    // The server fields are disabled until this choice is made, and a disabled widget takes no
    // typing.
    QTest::mouseClick(m_window->RadioButton2, Qt::LeftButton);
    QVERIFY(m_window->GroupBox1->isEnabled());
    m_window->Edit2->setFocus();
    QTest::keyClicks(m_window->Edit2, m_server.host());
    // The port box already holds 5432, so its text is selected for the typed digits to replace it.
    // The other boxes filled here are expected to be empty.
    m_window->SpinEdit1->selectAll();
    QTest::keyClicks(m_window->SpinEdit1, QString::number(m_server.port()));
    QTest::keyClick(m_window->SpinEdit1, Qt::Key_Tab);
    QTest::keyClicks(m_window->Edit3, QStringLiteral("registro"));
    QTest::keyClick(m_window->Edit3, Qt::Key_Tab);
    QTest::keyClicks(m_window->Edit4, user);
    QTest::keyClick(m_window->Edit4, Qt::Key_Tab);
    QTest::keyClicks(m_window->Edit5, password);
}

QString TestLocalDados::settingsText() const
{
    // Reading the file as plain text lets a search find the password under whatever key it might
    // be stored.
    QFile file(QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Corvala"),
                         QStringLiteral("Talvix"))
                   .fileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void TestLocalDados::localByDefault()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Corvala 1.0 Local dos Dados"));
    QCOMPARE(m_window->RadioButton1->text().remove('&'), QStringLiteral("Neste computador"));
    QCOMPARE(m_window->RadioButton2->text().remove('&'), QStringLiteral("Servidor PostgreSQL"));
    QCOMPARE(m_window->BitBtn3->text(), QStringLiteral("Testar conexão"));
    QCOMPARE(m_window->BitBtn4->text(), QStringLiteral("Criar tabelas no servidor"));
    QVERIFY(m_window->RadioButton1->isChecked());
    QVERIFY(m_window->Label1->text().contains(m_data->path()));
    // The list needs a single element type, hence the casts of the group box and the buttons to
    // QWidget.
    for (QWidget *part :
         {static_cast<QWidget *>(m_window->GroupBox1), static_cast<QWidget *>(m_window->BitBtn3),
          static_cast<QWidget *>(m_window->BitBtn4)})
        QVERIFY(!part->isEnabled());
    QCOMPARE(m_window->ComboBox1->currentText(), QStringLiteral("prefer"));
    QCOMPARE(m_window->Edit6->text(), QStringLiteral("talvix"));
    QCOMPARE(m_window->SpinEdit1->value(), 5432);
    QCOMPARE(m_window->Edit5->echoMode(), QLineEdit::Password);
    // Choosing this computer again keeps the settings as they were: nothing saved yet.
    QTest::mouseClick(m_window->BitBtn1, Qt::LeftButton);
    QVERIFY(!m_window->isVisible());
    // A missing settings file also loads as Local, so this holds whether or not the click wrote
    // one.
    QCOMPARE(ServerSettings::load().place, ServerSettings::Place::Local);
}

void TestLocalDados::savesServerChoiceWithoutPassword()
{
    typeServer(QStringLiteral("dono"), QStringLiteral("senha-certa"));
    m_window->ComboBox1->setFocus();
    // The End key picks the last entry, which the check below expects to be verify-full.
    QTest::keyClick(m_window->ComboBox1, Qt::Key_End);
    m_window->Edit6->setFocus();
    // The schema box comes filled with "talvix"; without the selection the new name would be added
    // to it.
    m_window->Edit6->selectAll();
    QTest::keyClicks(m_window->Edit6, QStringLiteral("escritorio"));
    QTest::mouseClick(m_window->BitBtn1, Qt::LeftButton);
    QVERIFY(!m_window->isVisible());
    // The user is told that the tables are still opened in the data folder.
    QCOMPARE(m_boxes->messages.size(), 1);
    QVERIFY2(m_boxes->messages.first().contains("tabelas do servidor a partir da próxima vez"),
             qPrintable(m_boxes->messages.first()));

    const ServerSettings saved = ServerSettings::load();
    QCOMPARE(saved.place, ServerSettings::Place::Server);
    QCOMPARE(saved.host, m_server.host());
    QCOMPARE(saved.port, m_server.port());
    QCOMPARE(saved.database, QStringLiteral("registro"));
    QCOMPARE(saved.user, QStringLiteral("dono"));
    QCOMPARE(saved.sslMode, QStringLiteral("verify-full"));
    QCOMPARE(saved.schema, QStringLiteral("escritorio"));
    // Checked first, because a missing file would also pass the search for the password.
    QVERIFY(!settingsText().isEmpty());
    QVERIFY(!settingsText().contains(QStringLiteral("senha-certa")));
    // The password stays for this run only.
    QVERIFY(ServerConnection::hasPassword());

    // Shown again, the window has the choice and an empty password box.
    m_window->show();
    QVERIFY(m_window->RadioButton2->isChecked());
    QVERIFY(m_window->GroupBox1->isEnabled());
    QCOMPARE(m_window->Edit2->text(), m_server.host());
    QCOMPARE(m_window->Edit4->text(), QStringLiteral("dono"));
    QCOMPARE(m_window->ComboBox1->currentText(), QStringLiteral("verify-full"));
    QVERIFY(m_window->Edit5->text().isEmpty());
}

void TestLocalDados::cancelKeepsChoice()
{
    typeServer(QStringLiteral("dono"), QString());
    QTest::mouseClick(m_window->BitBtn2, Qt::LeftButton);
    QVERIFY(!m_window->isVisible());
    QCOMPARE(ServerSettings::load().place, ServerSettings::Place::Local);
    // The loaded place would be Local even with no file, so the raw text is what shows that
    // nothing was written.
    QVERIFY(settingsText().isEmpty());
}

void TestLocalDados::invalidSchemaIsNotSaved()
{
    typeServer(QStringLiteral("dono"), QString());
    m_window->Edit6->setFocus();
    m_window->Edit6->selectAll();
    // A dot separates schema and table in SQL, and a schema name containing one is refused with
    // the window left open.
    QTest::keyClicks(m_window->Edit6, QStringLiteral("um.outro"));
    QTest::mouseClick(m_window->BitBtn1, Qt::LeftButton);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_boxes->messages.size(), 1);
    QVERIFY2(m_boxes->messages.first().contains(QStringLiteral("esquema")),
             qPrintable(m_boxes->messages.first()));
    QVERIFY(settingsText().isEmpty());
}

void TestLocalDados::testConnection_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("passwordFocused");

    // The connection succeeds but the schema has no tables yet, so the message points to the
    // button that creates them.
    QTest::newRow("right password")
        << "senha-certa" << false << "use \"Criar tabelas no servidor\"" << false;
    QTest::newRow("wrong password")
        << "senha-errada" << true << "O servidor recusou a senha do usuário dono" << true;
    QTest::newRow("no password") << "" << true << "O servidor pede a senha do usuário dono" << true;
}

void TestLocalDados::testConnection()
{
    if (!m_serverUp)
        QSKIP(qPrintable(QStringLiteral("O servidor PostgreSQL de teste não pôde ser iniciado: ") +
                         m_server.error()));
    QFETCH(QString, password);
    QFETCH(bool, error);
    QFETCH(QString, words);
    QFETCH(bool, passwordFocused);
    typeServer(QStringLiteral("dono"), password);
    QTest::mouseClick(m_window->BitBtn3, Qt::LeftButton);
    // The row says which kind of box to expect; the other list must stay empty, so exactly one box
    // is shown in all.
    const QStringList &boxes = error ? m_boxes->errors : m_boxes->messages;
    // Keeps the event loop running until the box arrives, so the test does not depend on the
    // answer being ready when the click returns.
    QTRY_COMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().contains(words), qPrintable(boxes.first()));
    QCOMPARE((error ? m_boxes->messages : m_boxes->errors).size(), 0);
    // The focus moves to the password box only in the rows where the password is what failed.
    QCOMPARE(m_window->Edit5->hasFocus(), passwordFocused);
    QVERIFY(settingsText().isEmpty());
}

void TestLocalDados::createTablesThenTest()
{
    if (!m_serverUp)
        QSKIP(qPrintable(QStringLiteral("O servidor PostgreSQL de teste não pôde ser iniciado: ") +
                         m_server.error()));
    typeServer(QStringLiteral("dono"), QStringLiteral("senha-certa"));
    QTest::mouseClick(m_window->BitBtn4, Qt::LeftButton);
    QTRY_COMPARE(m_boxes->messages.size(), 1);
    QCOMPARE(m_boxes->messages.first(),
             QStringLiteral("As tabelas foram criadas no esquema \"talvix\" do servidor."));
    QTest::mouseClick(m_window->BitBtn3, Qt::LeftButton);
    // The count includes the message about the tables just created, as the lists are emptied only
    // between tests.
    QTRY_COMPARE(m_boxes->messages.size(), 2);
    QVERIFY2(m_boxes->messages.last().contains(QStringLiteral("As tabelas estão prontas")),
             qPrintable(m_boxes->messages.last()));
    // A second creation in the same schema must end in an error, since the tables are already
    // there.
    QTest::mouseClick(m_window->BitBtn4, Qt::LeftButton);
    QTRY_COMPARE(m_boxes->errors.size(), 1);
    QVERIFY2(m_boxes->errors.first().contains(QStringLiteral("nada foi criado")),
             qPrintable(m_boxes->errors.first()));
}

void TestLocalDados::copiesRegisterAskingBeforeReplacing()
{
    if (!m_serverUp)
        QSKIP(qPrintable(QStringLiteral("O servidor PostgreSQL de teste não pôde ser iniciado: ") +
                         m_server.error()));
    QCOMPARE(m_window->BitBtn5->text(),
             QStringLiteral("Copiar dados deste computador para o servidor"));
    // Copying is not offered while this computer is the chosen place; choosing the server below
    // enables it.
    QVERIFY(!m_window->BitBtn5->isEnabled());
    typeServer(QStringLiteral("dono"), QStringLiteral("senha-certa"));
    m_window->Edit6->setFocus();
    m_window->Edit6->selectAll();
    // A schema of its own is needed: "talvix" already has tables from the test before, and
    // creating them again would be refused.
    QTest::keyClicks(m_window->Edit6, QStringLiteral("copia"));
    QTest::mouseClick(m_window->BitBtn4, Qt::LeftButton);
    QTRY_COMPARE(m_boxes->messages.size(), 1);
    {
        // The block ends the cursor's life before the copy begins, with the record already posted.
        TableCursor banks(QStringLiteral("TblBanco.DB"));
        QVERIFY(banks.open());
        QVERIFY(banks.append());
        QVERIFY(banks.setValue("Nome", "Banco Local"));
        QVERIFY(banks.post());
    }
    QTest::mouseClick(m_window->BitBtn5, Qt::LeftButton);
    QTRY_COMPARE(m_boxes->messages.size(), 2);
    QCOMPARE(m_boxes->messages.last(), QStringLiteral("Os dados foram copiados."));
    // The tables were just created and hold no records, so the first copy replaces nothing and
    // asks nothing.
    QVERIFY(m_boxes->questions.isEmpty());
    // Again: the server now has records, and the recorder answers no to replacing them.
    QTest::mouseClick(m_window->BitBtn5, Qt::LeftButton);
    QTRY_COMPARE(m_boxes->questions.size(), 1);
    QVERIFY(m_boxes->questions.first().contains(QStringLiteral("Trocá-los")));
    // Still the two messages of the creation and the first copy: after a "no" the window reports
    // no copy.
    QCOMPARE(m_boxes->messages.size(), 2);
    QVERIFY(m_boxes->errors.isEmpty());

    ServerSettings settings = m_window->settings();
    ServerConnection server;
    QVERIFY(!server.open(settings).isError());
    QSqlQuery query(server.database());
    // PostgreSQL folds unquoted names to lower case, so the mixed-case table and column must be
    // quoted.
    QVERIFY(query.exec(QStringLiteral("SELECT \"Nome\" FROM copia.\"TblBanco\"")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("Banco Local"));
    // One row and no more: the refused second copy did not add the bank again.
    QVERIFY(!query.next());
}

QTEST_MAIN(TestLocalDados)
#include "tst_localdados.moc"
