/*
 * Lets the user choose between tables in a local folder and tables on a PostgreSQL server, and can
 * test that server, create its tables and copy the records either way. Showing the window fills it
 * from the saved settings. From then on testing, creating, copying and saving take their values
 * from the boxes through settings(), so a server can be tried before it is saved. The server
 * actions go through connectServer, each with a connection of its own that ends with the click.
 */
#include "shell/UnitLocalDados.h"

#include "core/Product.h"
#include "platform/Application.h"
#include "storage/ServerConnection.h"
#include "storage/ServerSchema.h"
#include "storage/Store.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// The parent owns the box, and the geometry is in the parent's coordinates.
QLineEdit *edit(QWidget *parent, const QRect &geometry, const QString &hint)
{
    auto *box = new QLineEdit(parent);
    box->setGeometry(geometry);
    box->setProperty("hint", hint);
    return box;
}

// The buddy receives the focus when the letter marked with & in the text is pressed with Alt, so
// the box has to exist before its label is made. The label takes its size from its text.
void label(QWidget *parent, int x, int y, const QString &text, QWidget *buddy)
{
    auto *caption = new QLabel(text, parent);
    caption->move(x, y);
    caption->adjustSize();
    caption->setBuddy(buddy);
}

QPushButton *button(QWidget *parent, const QString &text, const QRect &geometry,
                    const QString &hint)
{
    auto *pressed = new QPushButton(text, parent);
    pressed->setGeometry(geometry);
    pressed->setProperty("hint", hint);
    return pressed;
}

} // namespace

TFrmLocalDados::TFrmLocalDados(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("TFrmLocalDados"));
    setWindowTitle(Product::caption(QStringLiteral("Local dos Dados")));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // Everything is placed by hand in pixels with no layout to move it, so the window has one
    // size.
    setFixedSize(441, 524);

    // Both radio buttons are children of the dialog and so exclude each other, which is why
    // watching RadioButton2 alone is enough to follow the choice.
    RadioButton1 = new QRadioButton(QStringLiteral("&Neste computador"), this);
    RadioButton1->move(16, 12);
    RadioButton1->adjustSize();
    RadioButton1->setProperty("hint", QStringLiteral("As tabelas ficam na pasta de dados deste "
                                                     "computador, para um só usuário."));
    Label1 = new QLabel(this);
    Label1->setGeometry(34, 34, 391, 16);
    RadioButton2 = new QRadioButton(QStringLiteral("Servidor &PostgreSQL"), this);
    RadioButton2->move(16, 58);
    RadioButton2->adjustSize();
    RadioButton2->setProperty("hint", QStringLiteral("As tabelas ficam num servidor PostgreSQL, "
                                                     "para vários computadores do escritório."));

    GroupBox1 = new QGroupBox(this);
    // The widgets inside are placed from the corner of the group box: Edit2, at 12, 82 in it,
    // stands at 28, 164 in the window.
    GroupBox1->setGeometry(16, 82, 409, 290);
    Edit1 = edit(GroupBox1, QRect(12, 34, 385, 21),
                 QStringLiteral("Nome de um serviço do arquivo pg_service.conf; com ele os campos "
                                "vazios vêm do serviço."));
    label(GroupBox1, 12, 18, QStringLiteral("Servi&ço (pg_service.conf)"), Edit1);
    Edit2 = edit(GroupBox1, QRect(12, 82, 281, 21),
                 QStringLiteral("Nome ou endereço do servidor PostgreSQL."));
    label(GroupBox1, 12, 66, QStringLiteral("Se&rvidor"), Edit2);
    SpinEdit1 = new QSpinBox(GroupBox1);
    SpinEdit1->setGeometry(305, 82, 92, 21);
    // These are the TCP port numbers without 0. A saved value outside them is brought to the
    // nearest end when shown, so 0 would appear as 1.
    SpinEdit1->setRange(1, 65535);
    SpinEdit1->setProperty("hint", QStringLiteral("Porta do servidor; normalmente 5432."));
    label(GroupBox1, 305, 66, QStringLiteral("P&orta"), SpinEdit1);
    Edit3 = edit(GroupBox1, QRect(12, 130, 185, 21),
                 QStringLiteral("Banco de dados do servidor que guarda as tabelas."));
    label(GroupBox1, 12, 114, QStringLiteral("&Banco de dados"), Edit3);
    Edit4 = edit(GroupBox1, QRect(212, 130, 185, 21),
                 QStringLiteral("Usuário do servidor PostgreSQL."));
    label(GroupBox1, 212, 114, QStringLiteral("&Usuário"), Edit4);
    Edit5 = edit(GroupBox1, QRect(12, 178, 185, 21),
                 QStringLiteral("Senha do usuário; não é gravada e vale até o programa ser "
                                "fechado. Para não digitá-la, guarde-a no arquivo .pgpass."));
    Edit5->setEchoMode(QLineEdit::Password);
    label(GroupBox1, 12, 162, QStringLiteral("S&enha"), Edit5);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setGeometry(212, 178, 185, 21);
    // The list is not editable, so a mode can only be picked from these; setting a text that is
    // not among them leaves the current choice as it was.
    ComboBox1->addItems(ServerSettings::sslModes());
    ComboBox1->setProperty("hint",
                           QStringLiteral("Conexão segura (TLS): prefer usa TLS quando o servidor "
                                          "oferece; verify-full exige TLS e confere o "
                                          "certificado e o nome do servidor."));
    label(GroupBox1, 212, 162, QStringLiteral("Modo SS&L (sslmode)"), ComboBox1);
    Edit6 = edit(GroupBox1, QRect(12, 226, 185, 21),
                 QStringLiteral("Esquema do banco de dados onde ficam as tabelas."));
    label(GroupBox1, 12, 210, QStringLiteral("Es&quema"), Edit6);

    BitBtn3 = button(this, QStringLiteral("Testar conexão"), QRect(16, 384, 201, 25),
                     QStringLiteral("Conectar ao servidor e conferir as tabelas."));
    BitBtn4 = button(this, QStringLiteral("Criar tabelas no servidor"), QRect(224, 384, 201, 25),
                     QStringLiteral("Criar as três tabelas no esquema do servidor."));
    BitBtn5 = button(this, QStringLiteral("Copiar dados deste computador para o servidor"),
                     QRect(16, 416, 409, 25),
                     QStringLiteral("Copiar as três tabelas da pasta de dados para o servidor."));
    BitBtn6 = button(this, QStringLiteral("Copiar dados do servidor para este computador"),
                     QRect(16, 446, 409, 25),
                     QStringLiteral("Copiar as três tabelas do servidor para a pasta de dados."));
    BitBtn1 = button(this, QStringLiteral("&Gravar"), QRect(224, 486, 97, 25),
                     QStringLiteral("Guardar a escolha."));
    // Enter presses this button when no other button has the focus.
    BitBtn1->setDefault(true);
    BitBtn2 = button(this, QStringLiteral("&Cancelar"), QRect(328, 486, 97, 25),
                     QStringLiteral("Fechar sem guardar."));

    connect(RadioButton2, &QRadioButton::toggled, this, &TFrmLocalDados::RadioButton2Toggled);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmLocalDados::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrmLocalDados::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFrmLocalDados::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TFrmLocalDados::BitBtn6Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmLocalDados::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmLocalDados::showEvent(QShowEvent *event)
{
    // The boxes are filled before the window appears, and what was typed and then cancelled in an
    // earlier showing is replaced by the saved settings.
    FormShow();
    QDialog::showEvent(event);
}

void TFrmLocalDados::FormShow()
{
    const ServerSettings saved = ServerSettings::load();
    // The local folder is shown even when the server is the chosen place, since it is also the
    // folder the copies read or write.
    Label1->setText(QStringLiteral("Pasta: ") + Store::current().folder());
    Edit1->setText(saved.service);
    Edit2->setText(saved.host);
    SpinEdit1->setValue(saved.port);
    Edit3->setText(saved.database);
    Edit4->setText(saved.user);
    // The password is not part of the settings, so the box starts empty. Left empty, it does not
    // disturb a password already given since the program started.
    Edit5->clear();
    ComboBox1->setCurrentText(saved.sslMode);
    Edit6->setText(saved.schema);
    const bool server = saved.place == ServerSettings::Place::Server;
    (server ? RadioButton2 : RadioButton1)->setChecked(true);
    // toggled is emitted only on a change. On a first showing with the local place RadioButton2
    // stays unchecked and emits nothing, and without this call the server's controls would remain
    // enabled.
    RadioButton2Toggled(server);
    (server ? static_cast<QWidget *>(Edit1) : RadioButton1)->setFocus();
}

// Gathers the boxes as they stand, without judging them; the check for a usable server is made in
// BitBtn1Click. The password is left out, as it goes to ServerConnection by itself.
ServerSettings TFrmLocalDados::settings() const
{
    ServerSettings chosen;
    chosen.place =
        RadioButton2->isChecked() ? ServerSettings::Place::Server : ServerSettings::Place::Local;
    // Spaces at the ends are dropped from the typed texts, so a box holding only spaces counts as
    // empty.
    chosen.service = Edit1->text().trimmed();
    chosen.host = Edit2->text().trimmed();
    chosen.port = SpinEdit1->value();
    chosen.database = Edit3->text().trimmed();
    chosen.user = Edit4->text().trimmed();
    chosen.sslMode = ComboBox1->currentText();
    chosen.schema = Edit6->text().trimmed();
    return chosen;
}

void TFrmLocalDados::RadioButton2Toggled(bool checked)
{
    // Disabling the group box disables the boxes and labels inside it as well, so only the buttons
    // outside it are listed. The casts give the list's elements the single type that the loop
    // needs.
    for (QWidget *part : {static_cast<QWidget *>(GroupBox1), static_cast<QWidget *>(BitBtn3),
                          static_cast<QWidget *>(BitBtn4), static_cast<QWidget *>(BitBtn5),
                          static_cast<QWidget *>(BitBtn6)})
        part->setEnabled(checked);
}

// True means the connection is open and ready. On false the error has already been shown, so the
// callers return without a message of their own.
bool TFrmLocalDados::connectServer(ServerConnection &connection)
{
    // The password is handed over before open, which takes the other values from settings(). An
    // empty box passes nothing on, so a password given earlier stays in use.
    if (!Edit5->text().isEmpty())
        ServerConnection::setPassword(Edit5->text());
    const ServerError error = connection.open(settings());
    if (!error.isError())
        return true;
    Application::instance()->showError(error.text());
    // For a missing or refused password the user is taken to its box with the text selected, so
    // typing replaces it. Other errors leave the focus where it was.
    if (error.kind() == ServerError::Kind::PasswordNeeded ||
        error.kind() == ServerError::Kind::WrongPassword) {
        Edit5->setFocus();
        Edit5->selectAll();
    }
    return false;
}

void TFrmLocalDados::BitBtn3Click()
{
    ServerConnection connection;
    if (!connectServer(connection))
        return;
    const ServerSchema::Status status = ServerSchema::check(connection);
    const QString text = QStringLiteral("Conexão com o servidor bem-sucedida.\n\n") + status.text;
    // The connection worked in either case, and the text says so first. A check that failed or
    // found different tables is shown as an error; the remaining states are shown as plain
    // messages.
    if (status.state == ServerSchema::Status::State::Failed ||
        status.state == ServerSchema::Status::State::Different)
        Application::instance()->showError(text);
    else
        Application::instance()->showMessage(text);
}

void TFrmLocalDados::BitBtn4Click()
{
    ServerConnection connection;
    if (!connectServer(connection))
        return;
    const ServerError error = ServerSchema::create(connection);
    if (error.isError()) {
        Application::instance()->showError(error.text());
        return;
    }
    // The schema is named from the settings of the connection the tables were created through, not
    // read again from the box.
    Application::instance()->showMessage(
        QStringLiteral("As tabelas foram criadas no esquema \"%1\" do servidor.")
            .arg(connection.settings().schema));
}

void TFrmLocalDados::BitBtn5Click()
{
    copyRegister(RegisterCopy::Direction::ToServer);
}

void TFrmLocalDados::BitBtn6Click()
{
    copyRegister(RegisterCopy::Direction::FromServer);
}

// The copy is tried at most twice. The first call passes false and reports through hasRecords
// whether the destination already has records; only if it does, and the user agrees to replace
// them, does a second call pass true. With an empty destination the first call does the whole work
// and no question is asked.
void TFrmLocalDados::copyRegister(RegisterCopy::Direction direction)
{
    ServerConnection connection;
    if (!connectServer(connection))
        return;
    // The folder is the same in both directions; direction tells whether it is read from or
    // written to.
    const QString dir = Store::current().folder();
    bool hasRecords = false;
    ServerError error = RegisterCopy::copy(direction, dir, connection, false, &hasRecords);
    // This is tested before error because existing records lead to a question, not to an error
    // message.
    if (hasRecords) {
        const bool toServer = direction == RegisterCopy::Direction::ToServer;
        if (!Application::instance()->askQuestion(
                toServer ? QStringLiteral("As tabelas do servidor já têm registros. Trocá-los "
                                          "pelos deste computador?")
                         : QStringLiteral("As tabelas deste computador já têm registros. "
                                          "Trocá-los pelos do servidor?")))
            return;
        // The result of the second call takes the place of the first one's, so the message below
        // speaks of the copy that was confirmed.
        error = RegisterCopy::copy(direction, dir, connection, true);
    }
    if (error.isError()) {
        Application::instance()->showError(error.text());
        return;
    }
    Application::instance()->showMessage(QStringLiteral("Os dados foram copiados."));
}

void TFrmLocalDados::BitBtn1Click()
{
    const ServerSettings chosen = settings();
    // Only a server has to pass the check. With the local place chosen, half-filled server boxes
    // do not prevent saving, and they are saved along with the choice.
    if (chosen.place == ServerSettings::Place::Server) {
        const QString invalid = chosen.invalidReason();
        if (!invalid.isEmpty()) {
            // The window stays open so the boxes can be corrected, and nothing has been saved yet.
            Application::instance()->showMessage(invalid);
            return;
        }
    }
    // The password is passed on for the rest of this run, as save receives only the settings. No
    // connection is tried here, so a choice can be saved while the server is down.
    if (!Edit5->text().isEmpty())
        ServerConnection::setPassword(Edit5->text());
    chosen.save();
    // The tables are opened at start-up: a new place is used from the next one on.
    const std::optional<ServerSettings> running = Store::current().server();
    const bool toServer = chosen.place == ServerSettings::Place::Server;
    // The message appears only when the saved choice differs from what is running. Choosing a
    // server shows it if the program runs locally or with other server settings; choosing the
    // local place shows it if the program runs on a server. Local chosen while running locally
    // just closes the window. The test of !running comes first so that an empty optional is not
    // dereferenced.
    if (toServer ? !running || !(*running == chosen) : running.has_value())
        Application::instance()->showMessage(
            toServer ? QStringLiteral("A escolha foi gravada: o programa usará as tabelas do "
                                      "servidor a partir da próxima vez que for aberto.")
                     : QStringLiteral("A escolha foi gravada: o programa usará as tabelas deste "
                                      "computador a partir da próxima vez que for aberto."));
    accept();
}
