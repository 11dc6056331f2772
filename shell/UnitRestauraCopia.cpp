/*
 * Lets the user pick a backup, shows what it holds and, once confirmed, puts it in place of the
 * current tables. The file name goes to BackupFile, which gives a BackupInfo or nothing, and that
 * result decides both the description and whether the restore button is enabled. Typing takes a
 * quick look; choosing a file or pressing the button reads it in full. The restore saves the
 * current tables, closes the active cursors, swaps the tables and reopens those cursors, in that
 * order.
 */
#include "shell/UnitRestauraCopia.h"

#include "backup/BackupFile.h"
#include "backup/BackupFolder.h"
#include "core/Product.h"
#include "platform/Application.h"
#include "shell/FileField.h"
#include "storage/Store.h"
#include "storage/TableCursor.h"
#include "storage/TableDefinition.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Gives one heading line and one line per table. The counts are read by the same index as the
// table definitions, so info.counts has to hold one entry for each, in the same order. A count of
// 1 reads "1 registro", while 0 reads "0 registros".
QString describe(const BackupInfo &info)
{
    QStringList lines;
    // This form of arg fills all three markers in one pass, so a percent sign in the version text
    // is not taken for a marker. The blank after "automática" belongs to the word, so a manual
    // copy reads "Cópia de" without a gap.
    lines << QStringLiteral("Cópia %1de %2, versão %3.")
                 .arg(info.automatic ? QStringLiteral("automática ") : QString(),
                      QLocale().toString(info.date.toLocalTime(), QLocale::ShortFormat),
                      info.version);
    const QList<TableDefinition> &tables = TableDefinition::all();
    for (int i = 0; i < tables.size(); ++i)
        lines << QStringLiteral("%1: %2 %3")
                     .arg(tables.at(i).caption())
                     .arg(info.counts.at(i))
                     .arg(info.counts.at(i) == 1 ? QStringLiteral("registro")
                                                 : QStringLiteral("registros"));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TFrmRestauraCopia::TFrmRestauraCopia(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmRestauraCopia"));
    setWindowTitle(Product::caption(QStringLiteral("Restaurar Cópia")));
    resize(520, 220);

    Label1 = new QLabel(QStringLiteral("Cópia de segurança a restaurar:"));
    FileField1 = new FileField(FileField::Mode::Open,
                               QStringLiteral("Cópias de segurança do Talvix (*.backup)"));
    FileField1->Edit1->setProperty("hint", QStringLiteral("Arquivo da cópia de segurança."));
    Label1->setBuddy(FileField1->Edit1);
    Label2 = new QLabel;
    Label2->setWordWrap(true);
    // The label shows text taken from the file; plain format keeps Qt from reading it as markup.
    Label2->setTextFormat(Qt::PlainText);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *buttons = new QDialogButtonBox;
    BitBtn1 = buttons->addButton(QStringLiteral("&Restaurar"), QDialogButtonBox::AcceptRole);
    BitBtn1->setProperty("hint",
                         QStringLiteral("Trocar as tabelas atuais pelas da cópia de segurança."));
    BitBtn2 = buttons->addButton(QStringLiteral("&Fechar"), QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(FileField1);
    layout->addWidget(Label2, 1);
    layout->addWidget(buttons);

    connect(FileField1, &FileField::fileChosen, this, &TFrmRestauraCopia::FileField1Chosen);
    // A typed name is looked at at once (its description only, which is quick); the whole file
    // is checked when the name is left and before restoring.
    connect(FileField1->Edit1, &QLineEdit::textEdited, this, [this] {
        const QString file = FileField1->fileName();
        const std::optional<BackupInfo> info =
            file.isEmpty() ? std::nullopt : BackupFile::info(file);
        // A half-typed name simply clears the text instead of showing an error at each key.
        Label2->setText(info ? describe(*info) : QString());
        BitBtn1->setEnabled(bool(info));
    });
    // The accept role closes nothing by itself here: BitBtn1Click calls accept() once the restore
    // has succeeded.
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmRestauraCopia::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs at each showing, so a window that is kept and reused starts again from the newest backup,
// not from the last one chosen.
void TFrmRestauraCopia::showEvent(QShowEvent *event)
{
    // The newest backup of the folder is offered first.
    const QFileInfoList backups =
        QDir(BackupFolder::path(Store::current().folder()))
            .entryInfoList({QStringLiteral("*.backup")}, QDir::Files, QDir::Time);
    // QDir::Time puts the latest modified file first, so newest means the file's time and not the
    // date recorded inside it. The empty test guards first(), which needs at least one entry.
    FileField1->setFileName(backups.isEmpty() ? QString() : backups.first().filePath());
    // Called directly, so that the text and the button match the name just set.
    FileField1Chosen();
    QDialog::showEvent(event);
}

void TFrmRestauraCopia::FileField1Chosen()
{
    const QString file = FileField1->fileName();
    QString error;
    const std::optional<BackupInfo> info =
        file.isEmpty() ? std::nullopt : BackupFile::read(file, &error);
    Label2->setText(info             ? describe(*info)
                    : file.isEmpty() ? QStringLiteral("Escolha o arquivo da cópia.")
                                     : error);
    // Disabled both for an empty name and for a file that could not be read.
    BitBtn1->setEnabled(bool(info));
}

void TFrmRestauraCopia::BitBtn1Click()
{
    Application *application = Application::instance();
    const QString file = FileField1->fileName();
    QString error;
    // Read again at the moment of use: a typed name may only have had its quick look, and the file
    // may have changed since it was checked.
    const std::optional<BackupInfo> info = BackupFile::read(file, &error);
    if (!info) {
        application->showError(error);
        // Brings the label and the button in line with the file's present state.
        FileField1Chosen();
        return;
    }
    const QString unverified =
        info->verified ? QString()
                       : QStringLiteral("Esta cópia foi feita por uma versão anterior do Talvix, "
                                        "que não guardava a soma dos registros: não é possível "
                                        "conferir que ela está intacta, e os dados da empresa e "
                                        "os leiautes de cheque atuais ficam como estão.\n");
    if (!application->askQuestion(
            QStringLiteral("As tabelas atuais serão substituídas pelas da cópia:\n%1\n%2"
                           "Antes disso, elas são copiadas para a pasta \"Cópias de "
                           "Segurança\". Registros em edição que não foram gravados serão "
                           "descartados.\nRestaurar a cópia?")
                .arg(describe(*info), unverified)))
        return;
    // After a failure the window stays open, so another file can be tried.
    if (!restore(file, &error)) {
        application->showError(error);
        return;
    }
    application->showMessage(QStringLiteral("A cópia de segurança foi restaurada."));
    accept();
}

bool TFrmRestauraCopia::restore(const QString &file, QString *error)
{
    const Store &store = Store::current();
    // Comes before any cursor is touched, so when the current tables cannot be saved they, and the
    // records being edited, stay as they are.
    if (!BackupFolder::saveCurrent(store, error))
        return false;
    // The tables are replaced, so every cursor lets go of them first, abandoning what it was
    // editing, and reads the new ones afterwards.
    QList<TableCursor *> closed;
    for (QObject *form : Application::instance()->forms()) {
        for (TableCursor *cursor : form->findChildren<TableCursor *>()) {
            // Only cursors found open are closed and remembered, so one that was already closed is
            // not opened afterwards.
            if (cursor->isActive()) {
                cursor->close();
                closed << cursor;
            }
        }
    }
    // The result is held until the cursors are open again, so the windows get their tables back
    // after a failed restore too. Edits abandoned by close() do not return in either case.
    const bool restored = BackupFolder::restore(store, file, error);
    for (TableCursor *cursor : closed)
        cursor->open();
    return restored;
}
