/*
 * Reads the Paradox tables of a chosen folder, reports what was found and, after a confirmation,
 * moves their records into the current store. Each change of folder refills m_tables, and that one
 * list feeds the memo, decides whether BitBtn1 is enabled and is what the import receives. The
 * import has two stages: prepare runs while the windows still hold their tables, and commit runs
 * after their cursors are closed. The cursors that were closed are opened again whether commit
 * worked or not.
 */
#include "shell/UnitImportaParadox.h"

#include "core/Product.h"
#include "paradox/ParadoxFolder.h"
#include "paradox/ParadoxImport.h"
#include "platform/Application.h"
#include "shell/FileField.h"
#include "storage/Store.h"
#include "storage/TableCursor.h"
#include "storage/TableDefinition.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// The noun agrees with the number: 1 gives "1 registro", while 0 and 2 give "0 registros" and "2
// registros".
QString records(qsizetype count)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("registro")
                                                             : QStringLiteral("registros"));
}

QString describe(const ParadoxTable &table)
{
    // An error stands in for the whole description, so table.table is not dereferenced for a table
    // that has one.
    if (!table.error.isEmpty())
        return table.error;
    QStringList fields;
    for (const FieldDef &field : table.table->fields())
        fields << field.name;
    return QStringLiteral("%1: %2 (%3, página de código %4).\n    Campos conferidos: %5.")
        .arg(table.table->caption(), records(table.records.size()),
             QDir::toNativeSeparators(table.file))
        .arg(table.codePage)
        .arg(fields.join(QStringLiteral(", ")));
}

} // namespace

TFrmImportaParadox::TFrmImportaParadox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmImportaParadox"));
    setWindowTitle(Product::caption(QStringLiteral("Importar Tabelas do Programa Anterior")));
    resize(640, 380);

    Label1 = new QLabel(QStringLiteral("Pasta das tabelas do programa anterior:"));
    FileField1 = new FileField(FileField::Mode::Folder, QString());
    FileField1->Edit1->setProperty(
        "hint", QStringLiteral("Pasta onde o programa anterior guardava as tabelas Paradox."));
    Label1->setBuddy(FileField1->Edit1);
    Memo1 = new QPlainTextEdit;
    Memo1->setReadOnly(true);
    Memo1->setProperty("hint", QStringLiteral("As tabelas encontradas na pasta."));
    RadioButton1 = new QRadioButton(QStringLiteral("Su&bstituir as tabelas atuais"));
    RadioButton1->setProperty(
        "hint",
        QStringLiteral("Cada tabela importada toma o lugar da tabela atual de mesmo tipo."));
    // Replacing is the choice made beforehand. The two radio buttons exclude each other because
    // the layout makes both of them children of the dialog.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("&Acrescentar às tabelas atuais"));
    RadioButton2->setProperty(
        "hint", QStringLiteral("Os registros importados vêm depois dos registros atuais."));
    auto *buttons = new QDialogButtonBox;
    // The role settles where the button stands in the box. The box's accepted signal is not
    // connected, so a click does not close the window by itself: BitBtn1Click does that after a
    // successful import.
    BitBtn1 = buttons->addButton(QStringLiteral("&Importar"), QDialogButtonBox::AcceptRole);
    BitBtn1->setProperty("hint",
                         QStringLiteral("Trazer os registros das tabelas Paradox para o Talvix."));
    BitBtn2 = buttons->addButton(QStringLiteral("&Fechar"), QDialogButtonBox::RejectRole);
    // The widgets above were made without a parent; adding them to the dialog's layout makes the
    // dialog own and delete them.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(FileField1);
    // The stretch of 1 gives the memo the extra height when the window grows.
    layout->addWidget(Memo1, 1);
    layout->addWidget(RadioButton1);
    layout->addWidget(RadioButton2);
    layout->addWidget(buttons);

    connect(FileField1, &FileField::fileChosen, this, &TFrmImportaParadox::FileField1Chosen);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmImportaParadox::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // No signal has come yet, so the first state is set by hand: the memo asks for a folder and
    // BitBtn1 is disabled.
    FileField1Chosen();
}

void TFrmImportaParadox::setFolder(const QString &folder)
{
    FileField1->setFileName(folder);
    // fileChosen tells of a name typed or picked in the dialog; for a name set from code the
    // tables are listed by this direct call.
    FileField1Chosen();
}

void TFrmImportaParadox::offerImport(const QString &folder, QWidget *parent)
{
    if (!Application::instance()->askQuestion(
            QStringLiteral("A pasta %1 guarda as tabelas do programa anterior, que o Talvix não "
                           "altera. As tabelas do Talvix agora ficam na pasta %2.\nImportar "
                           "agora as tabelas do programa anterior?")
                .arg(QDir::toNativeSeparators(folder),
                     QDir::toNativeSeparators(Store::current().folder()))))
        return;
    // The window lives on the stack, and exec returns when it is closed, so the caller waits for
    // the whole import.
    TFrmImportaParadox window(parent);
    window.setFolder(folder);
    window.exec();
}

void TFrmImportaParadox::FileField1Chosen()
{
    const QString folder = FileField1->fileName();
    // The tables of the previous folder go first, so an empty name leaves nothing to import.
    m_tables.clear();
    if (folder.isEmpty()) {
        Memo1->setPlainText(QStringLiteral("Escolha a pasta das tabelas do programa anterior."));
    } else {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard gives the cursor back at the end of this block, however it is left.
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        m_tables = ParadoxFolder::read(folder);
        QStringList lines;
        for (const ParadoxTable &table : m_tables)
            lines << describe(table);
        if (lines.isEmpty())
            lines << QStringLiteral("Nenhuma tabela Paradox foi encontrada na pasta %1.")
                         .arg(QDir::toNativeSeparators(folder));
        Memo1->setPlainText(lines.join(QStringLiteral("\n\n")));
    }
    // One table with an error holds back the whole folder: with three tables read and one in
    // error, BitBtn1 stays disabled. The list is tested for emptiness first because the loop alone
    // would leave an empty folder importable.
    bool importable = !m_tables.isEmpty();
    for (const ParadoxTable &table : m_tables)
        importable = importable && table.error.isEmpty();
    BitBtn1->setEnabled(importable);
}

// BitBtn1 is enabled only when m_tables has at least one table and none with an error, so the
// captions and counts can be read here without further tests.
void TFrmImportaParadox::BitBtn1Click()
{
    Application *application = Application::instance();
    QStringList found;
    for (const ParadoxTable &table : m_tables)
        found << QStringLiteral("%1: %2").arg(table.table->caption(),
                                              records(table.records.size()));
    const QString question =
        RadioButton1->isChecked()
            ? QStringLiteral("As tabelas atuais de mesmo tipo serão substituídas pelas tabelas "
                             "importadas:\n%1\n")
            : QStringLiteral("Os registros destas tabelas serão acrescentados às tabelas "
                             "atuais:\n%1\n");
    if (!application->askQuestion(
            question.arg(found.join(QLatin1Char('\n'))) +
            QStringLiteral("Antes disso, as tabelas atuais são copiadas para a pasta \"Cópias de "
                           "Segurança\". Registros em edição que não foram gravados serão "
                           "descartados. As tabelas do programa anterior não são alteradas.\n"
                           "Importar as tabelas?")))
        return;
    QString error;
    if (!import(&error)) {
        // The window stays open after a failure with the same tables listed, so the user can
        // change the mode or the folder and try again.
        application->showError(error);
        return;
    }
    application->showMessage(QStringLiteral("As tabelas do programa anterior foram importadas."));
    accept();
}

bool TFrmImportaParadox::import(QString *error)
{
    ParadoxImport import;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // Preparing comes before any cursor is closed, so a failure here returns with the windows'
    // cursors, and what is being edited in them, left alone.
    if (!import.prepare(Store::current(), m_tables,
                        RadioButton1->isChecked() ? ParadoxImport::Mode::Replace
                                                  : ParadoxImport::Mode::Append,
                        error))
        return false;
    // The tables are replaced, so every cursor lets go of them first, abandoning what it was
    // editing, and reads the new ones afterwards.
    QList<TableCursor *> closed;
    for (QObject *form : Application::instance()->forms()) {
        // findChildren searches at any depth, so a cursor nested inside a form's other objects is
        // found too.
        for (TableCursor *cursor : form->findChildren<TableCursor *>()) {
            // Only open cursors are closed and remembered; one that was already closed must not be
            // opened by the loop after the commit.
            if (cursor->isActive()) {
                cursor->close();
                closed << cursor;
            }
        }
    }
    // The result is kept until the cursors are open again, since a failed commit must not leave
    // the windows without their tables.
    const bool imported = import.commit(error);
    for (TableCursor *cursor : closed)
        cursor->open();
    return imported;
}
