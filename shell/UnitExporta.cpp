/*
 * Writes a stored table, the agenda of checks or the history of check events to a CSV file.
 * BitBtn1Click picks the export method by the combo box entry; the method prepares its columns and
 * rows and hands writeRows a callback that gives the value at a row and column. The callbacks
 * refer to locals of the export method, so the writing must be finished before it returns. Failure
 * comes back as false, with a text in error unless it has been reported already.
 */
#include "shell/UnitExporta.h"

#include "agenda/CheckAgenda.h"
#include "agenda/UnitAgenda.h"
#include "core/Product.h"
#include "core/ReturnReason.h"
#include "format/CsvWriter.h"
#include "platform/Application.h"
#include "platform/SaveLocation.h"
#include "shell/FileField.h"
#include "storage/CheckPortfolio.h"
#include "storage/Store.h"
#include "storage/TableCursor.h"
#include "storage/TableDefinition.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFrmExporta::TFrmExporta(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmExporta"));
    setWindowTitle(Product::caption(QStringLiteral("Exportar para Planilha")));
    resize(520, 180);

    ComboBox1 = new QComboBox;
    ComboBox1->setProperty("hint", QStringLiteral("Tabela a exportar."));
    // The table entries carry a file name as item data and the two entries after them carry none,
    // which is how BitBtn1Click tells them apart. The tables must come first, as the agenda's
    // index is taken to be their number.
    for (const TableDefinition &table : TableDefinition::all())
        ComboBox1->addItem(table.caption(), table.fileName());
    ComboBox1->addItem(QStringLiteral("Agenda de Cheques"));
    ComboBox1->addItem(QStringLiteral("Histórico dos Cheques"));
    FileField1 =
        new FileField(FileField::Mode::Save, QStringLiteral("Planilha CSV (*.csv);;Todos (*)"));
    FileField1->Edit1->setProperty("hint", QStringLiteral("Arquivo CSV a gravar."));
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setValue(0);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Tabela:"), ComboBox1);
    form->addRow(QStringLiteral("&Arquivo:"), FileField1);
    Label1 = qobject_cast<QLabel *>(form->labelForField(ComboBox1));
    Label2 = qobject_cast<QLabel *>(form->labelForField(FileField1));
    // The form made the whole file field the label's buddy; the shortcut should lead to the line
    // edit inside it.
    Label2->setBuddy(FileField1->Edit1);
    auto *buttons = new QDialogButtonBox;
    BitBtn1 = buttons->addButton(QStringLiteral("E&xportar"), QDialogButtonBox::AcceptRole);
    BitBtn1->setProperty("hint", QStringLiteral("Gravar a tabela no arquivo CSV."));
    BitBtn2 = buttons->addButton(QStringLiteral("&Fechar"), QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ProgressBar1);
    layout->addStretch();
    layout->addWidget(buttons);

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TFrmExporta::ComboBox1Change);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmExporta::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // The entries were added before the signal was connected, so the first file name has to be set
    // by hand.
    ComboBox1Change();
}

void TFrmExporta::ComboBox1Change()
{
    // The file is named after the table and the day, in the folder chosen last (the documents
    // at first).
    const QString chosen = FileField1->fileName();
    const QString offered = SaveLocation::file(ComboBox1->currentText(), QStringLiteral("csv"));
    // Only the folder of the chosen path is kept: after /tmp/a.csv, an offered /docs/b.csv becomes
    // /tmp/b.csv. A file name typed by hand is therefore replaced when the table changes.
    FileField1->setFileName(
        chosen.isEmpty()
            ? offered
            : QDir(QFileInfo(chosen).absolutePath()).filePath(QFileInfo(offered).fileName()));
    ProgressBar1->setValue(0);
}

void TFrmExporta::BitBtn1Click()
{
    Application *application = Application::instance();
    const QString file = FileField1->fileName();
    if (file.isEmpty()) {
        application->showMessage(QStringLiteral("Informe o arquivo a gravar."));
        return;
    }
    const QString shown = QDir::toNativeSeparators(file);
    if (QFileInfo::exists(file) &&
        !application->askQuestion(
            QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?").arg(shown)))
        return;
    // The window is disabled because writeRows lets events through while it works. The result goes
    // into a variable so that the window is enabled again after a failure as well.
    setEnabled(false);
    int rows = 0;
    QString error;
    const QString source = ComboBox1->currentData().toString();
    // With three tables at indexes 0 to 2, the agenda is at 3 and the history at 4. A new entry
    // without item data needs a branch of its own below, or it would be exported as the history.
    const int agenda = int(TableDefinition::all().size());
    const bool exported = !source.isEmpty() ? exportTable(source, file, &rows, &error)
                          : ComboBox1->currentIndex() == agenda
                              ? exportAgenda(file, &rows, &error)
                              : exportHistory(file, &rows, &error);
    setEnabled(true);
    if (!exported) {
        // A table that could not be read has been reported by its cursor already.
        if (!error.isEmpty())
            application->showError(error);
        return;
    }
    // The maximum is at least 1, so the bar ends full even when there were no rows.
    ProgressBar1->setValue(ProgressBar1->maximum());
    application->showMessage(
        QStringLiteral("%1 exportado para %2: %3 %4.")
            .arg(ComboBox1->currentText(), shown)
            .arg(rows)
            .arg(rows == 1 ? QStringLiteral("registro") : QStringLiteral("registros")));
}

bool TFrmExporta::exportTable(const QString &tableName, const QString &file, int *rows,
                              QString *error)
{
    // The checks with what the portfolio knows of them after the table's fields, in one reading.
    if (const auto side = CheckPortfolio::sideOf(*TableDefinition::find(tableName))) {
        CheckPortfolio portfolio(*side);
        QList<FieldDef> fields;
        QList<QVariantList> values;
        const Store &store = Store::current();
        if (!portfolio.open(store.engine(), store.folder(), error) ||
            !portfolio.table(&fields, &values, error))
            return false;
        *rows = int(values.size());
        // Each entry of values is one row, read with the same column numbers as fields.
        return writeRows(
            file, fields, *rows, [&values](int row, int field) { return values.at(row).at(field); },
            error);
    }
    // A cursor of its own, so the windows' current records and pending edits are left alone.
    TableCursor table(tableName);
    // The cursor reports its failures through this signal, connected before open() so that a
    // failure there is heard. The error text stays empty, which keeps BitBtn1Click from showing a
    // second message.
    connect(&table, &TableCursor::errorOccurred, Application::instance(), &Application::showError);
    if (!table.open())
        return false;
    *rows = table.recordCount();
    // Cells are read from the cursor while the file is being written, so it has to stay open until
    // writeRows returns.
    return writeRows(
        file, table.definition()->fields(), *rows,
        [&table](int row, int field) { return table.valueAt(row, field); }, error);
}

// The filter stays in force for later exports from this window. Until one is set, exportAgenda
// takes what TFrmAgenda::openingFilter gives for the current date.
void TFrmExporta::setAgendaFilter(const CheckAgenda::Filter &filter)
{
    m_agendaFilter = filter;
}

bool TFrmExporta::exportAgenda(const QString &file, int *rows, QString *error)
{
    // The checks of the period and filters, read afresh, one per row.
    const CheckAgenda::Filter filter =
        m_agendaFilter.value_or(TFrmAgenda::openingFilter(QDate::currentDate()));
    CheckAgenda agenda;
    if (!agenda.read(Store::current(), filter)) {
        *error = agenda.error();
        return false;
    }
    // One row of the file. The check is pointed to, not copied, so agenda must stay alive and must
    // not be read again while the lines are in use.
    struct Line
    {
        QString kind;
        const CheckAgenda::Check *check;
    };
    QList<Line> lines;
    for (const CheckAgenda::Check &check : agenda.checks(CheckAgenda::Kind::Received))
        lines.append({QStringLiteral("Recebido"), &check});
    for (const CheckAgenda::Check &check : agenda.checks(CheckAgenda::Kind::Issued))
        lines.append({QStringLiteral("Emitido"), &check});
    using T = FieldDef::Type;
    // The order of the columns must match the case numbers in the callback: "Data" is column 1,
    // and case 1 returns the due date.
    const QList<FieldDef> fields = {
        {QStringLiteral("Tipo"), T::String, 0},    {QStringLiteral("Data"), T::Date, 0},
        {QStringLiteral("Código"), T::Integer, 0}, {QStringLiteral("Banco"), T::String, 0},
        {QStringLiteral("Nominal"), T::String, 0}, {QStringLiteral("Valor"), T::Currency, 0}};
    *rows = lines.size();
    return writeRows(
        file, fields, *rows,
        [&lines](int row, int field) -> QVariant {
            const CheckAgenda::Check &check = *lines.at(row).check;
            switch (field) {
            case 0:
                return lines.at(row).kind;
            case 1:
                return check.due;
            case 2:
                return check.codigo;
            case 3:
                return check.banco;
            case 4:
                return check.nominal;
            // Column 5, the value, falls here. A column added after it needs a case of its own, or
            // it would repeat the value.
            default:
                return check.valor();
            }
        },
        error);
}

bool TFrmExporta::exportHistory(const QString &file, int *rows, QString *error)
{
    // Every event of the received checks, then of the issued ones, with the check it belongs to.
    const Store &store = Store::current();
    // The banks are read once, before the events, so that bankName can look up each account
    // without going back to the store.
    QList<BankAccount> banks;
    if (!CheckPortfolio::banks(store.engine(), store.folder(), &banks, error))
        return false;
    QList<std::pair<CheckEvent::Side, PortfolioEvent>> lines;
    for (CheckEvent::Side side : {CheckEvent::Side::Recebido, CheckEvent::Side::Emitido}) {
        CheckPortfolio portfolio(side);
        QList<PortfolioEvent> events;
        // If either side cannot be read the whole export is given up, and since writeRows has not
        // been reached, no file has been written.
        if (!portfolio.open(store.engine(), store.folder(), error) ||
            !portfolio.events(&events, error))
            return false;
        // The events are copied together with their side, because the list they come from ends
        // with each turn of the loop.
        for (const PortfolioEvent &event : events)
            lines.append({side, event});
    }
    const auto bankName = [&banks](qint64 id) {
        for (const BankAccount &bank : banks) {
            if (bank.id == id)
                return bank.nome;
        }
        // An id that matches no bank gives an empty name and does not stop the export.
        return QString();
    };
    using T = FieldDef::Type;
    // Twelve columns, numbered 0 to 11 in the callback below; the last one, "Observação", is its
    // default case. Inserting a column means renumbering the cases after it.
    const QList<FieldDef> fields = {{QStringLiteral("Tipo"), T::String, 0},
                                    {QStringLiteral("Código"), T::Integer, 0},
                                    {QStringLiteral("Número"), T::String, 0},
                                    {QStringLiteral("Emitente ou nominal"), T::String, 0},
                                    {QStringLiteral("Valor"), T::Currency, 0},
                                    {QStringLiteral("Data"), T::Date, 0},
                                    {QStringLiteral("Evento"), T::String, 0},
                                    {QStringLiteral("Conta"), T::String, 0},
                                    {QStringLiteral("Motivo"), T::Integer, 0},
                                    {QStringLiteral("Descrição do motivo"), T::String, 0},
                                    {QStringLiteral("Destino"), T::String, 0},
                                    {QStringLiteral("Observação"), T::String, 0}};
    *rows = int(lines.size());
    return writeRows(
        file, fields, *rows,
        [&lines, &bankName](int row, int field) -> QVariant {
            const auto &[side, line] = lines.at(row);
            const bool received = side == CheckEvent::Side::Recebido;
            const CheckEventRecord &event = line.event;
            switch (field) {
            case 0:
                return received ? QStringLiteral("Recebido") : QStringLiteral("Emitido");
            case 1:
                return line.check.codigo;
            case 2:
                return line.check.data.numero;
            case 3:
                // One column serves both sides: the issuer for a received check, the payee for an
                // issued one.
                return received ? line.check.data.emitente : line.check.nominal;
            case 4:
                return line.check.valor;
            case 5:
                return event.data;
            case 6:
                return CheckEvent::situacao(side, event.kind);
            case 7:
                // A zero means that the event has no account, so no bank is looked up.
                return event.conta ? bankName(event.conta) : QString();
            case 8:
                // An event without a reason gives a null value, not the number 0. The next column
                // makes the same test, so code and description are filled or left out together.
                return event.motivo ? QVariant(event.motivo) : QVariant();
            case 9:
                return event.motivo ? ReturnReason::textOf(event.motivo) : QString();
            case 10:
                return event.destino;
            default:
                return event.obs;
            }
        },
        error);
}

bool TFrmExporta::writeRows(const QString &file, const QList<FieldDef> &fields, int rows,
                            const CsvWriter::Value &value, QString *error)
{
    // QProgressBar shows a busy indicator for a range of 0 to 0, so an export without rows gets 0
    // to 1.
    ProgressBar1->setRange(0, std::max(rows, 1));
    ProgressBar1->setValue(0);
    return CsvWriter::write(
        file, fields, rows, value,
        [this](int done) {
            ProgressBar1->setValue(done);
            // Lets the bar repaint during a long export. Keys and clicks are held back, so the
            // user cannot close the window or start another export in the middle of this one.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        },
        error);
}
