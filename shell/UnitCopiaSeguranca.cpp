/*
 * Asks for a file and writes a backup of the current store into it. Each showing proposes a fresh
 * file name; BitBtn1Click then checks the name, asks before replacing a file and leaves the
 * writing to BackupFolder::saveManual. A missing name, a refusal or a failure returns early and
 * keeps the window open for another try.
 */
#include "shell/UnitCopiaSeguranca.h"

#include "backup/BackupFolder.h"
#include "core/Product.h"
#include "platform/Application.h"
#include "shell/FileField.h"
#include "storage/PrivateFile.h"
#include "storage/Store.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmCopiaSeguranca::TFrmCopiaSeguranca(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmCopiaSeguranca"));
    setWindowTitle(Product::caption(QStringLiteral("Cópia de Segurança")));
    resize(520, 170);

    Label1 = new QLabel(QStringLiteral("Gravar a cópia de segurança em:"));
    FileField1 = new FileField(FileField::Mode::Save,
                               QStringLiteral("Cópias de segurança do Talvix (*.backup)"));
    FileField1->Edit1->setProperty(
        "hint", QStringLiteral("Arquivo da cópia; de preferência num pen drive."));
    Label1->setBuddy(FileField1->Edit1);
    Label2 = new QLabel(QStringLiteral("A cópia terá os bancos, os cheques emitidos e os cheques "
                                       "recebidos como estão gravados agora, os dados da empresa e "
                                       "os leiautes de cheque. Um registro que ainda está sendo "
                                       "digitado não entra nela."));
    Label2->setWordWrap(true);
    auto *buttons = new QDialogButtonBox;
    BitBtn1 = buttons->addButton(QStringLiteral("&Gravar"), QDialogButtonBox::AcceptRole);
    BitBtn1->setProperty("hint", QStringLiteral("Gravar a cópia de segurança no arquivo."));
    BitBtn2 = buttons->addButton(QStringLiteral("&Fechar"), QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(FileField1);
    layout->addWidget(Label2);
    layout->addStretch();
    layout->addWidget(buttons);

    // The accept role alone does not close the window, because the button box's own accepted
    // signal is not connected. BitBtn1Click calls accept() itself, once the backup is written.
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmCopiaSeguranca::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmCopiaSeguranca::showEvent(QShowEvent *event)
{
    // A new name each time, in the folder of the backups (made now, so the file dialog opens in
    // it).
    const QString folder = BackupFolder::path(Store::current().folder());
    PrivateFile::makeFolder(folder);
    // This replaces a path typed at an earlier showing.
    FileField1->setFileName(BackupFolder::newFile(folder));
    QDialog::showEvent(event);
}

void TFrmCopiaSeguranca::BitBtn1Click()
{
    Application *application = Application::instance();
    const QString file = FileField1->fileName();
    if (file.isEmpty()) {
        application->showMessage(QStringLiteral("Informe o arquivo da cópia de segurança."));
        return;
    }
    // The answer is used twice: to decide whether to ask, and to tell saveManual that a file was
    // there which the user agreed to replace.
    const bool exists = QFileInfo::exists(file);
    if (exists && !application->askQuestion(QStringLiteral("O arquivo %1 já existe. Deseja "
                                                           "substituí-lo?")
                                                .arg(QDir::toNativeSeparators(file))))
        return;
    QString error;
    QString written;
    if (!BackupFolder::saveManual(Store::current(), file, exists, &error, &written)) {
        application->showError(error);
        return;
    }
    // The path shown is the one saveManual reports in written, not the one read from the field.
    // Qt's forward slashes are turned into the platform's separators for display only.
    application->showMessage(
        QStringLiteral("Cópia de segurança gravada em %1.").arg(QDir::toNativeSeparators(written)));
    accept();
}
