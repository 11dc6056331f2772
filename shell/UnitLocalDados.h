#pragma once

#include "storage/RegisterCopy.h"
#include "storage/ServerSettings.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class ServerConnection;

// Where the register is kept: "Neste computador" (the data folder) or "Servidor PostgreSQL"
// by a service name or a server's address, port, database and user, with the TLS mode and the
// schema. Tests the connection, makes the tables on the server when asked and keeps the choice
// in the user's settings. A typed password lives only until the program ends.
class TFrmLocalDados : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmLocalDados(QWidget *parent = nullptr);

    QRadioButton *RadioButton1; // Neste computador
    QLabel *Label1;             // the data folder
    QRadioButton *RadioButton2; // Servidor PostgreSQL
    QGroupBox *GroupBox1;
    QLineEdit *Edit1;     // Serviço
    QLineEdit *Edit2;     // Servidor
    QSpinBox *SpinEdit1;  // Porta
    QLineEdit *Edit3;     // Banco de dados
    QLineEdit *Edit4;     // Usuário
    QLineEdit *Edit5;     // Senha
    QComboBox *ComboBox1; // Modo SSL
    QLineEdit *Edit6;     // Esquema
    QPushButton *BitBtn3; // Testar conexão
    QPushButton *BitBtn4; // Criar tabelas no servidor
    QPushButton *BitBtn5; // Copiar dados deste computador para o servidor
    QPushButton *BitBtn6; // Copiar dados do servidor para este computador
    QPushButton *BitBtn1; // Gravar
    QPushButton *BitBtn2; // Cancelar

    // The settings as the window's fields give them.
    ServerSettings settings() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void RadioButton2Toggled(bool checked);
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn1Click();
    // Copies the register one way, asking before it replaces records on the other side.
    void copyRegister(RegisterCopy::Direction direction);
    // Connects with the fields' settings; false after telling the user what went wrong.
    bool connectServer(ServerConnection &connection);
};
