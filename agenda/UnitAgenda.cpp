#include "agenda/UnitAgenda.h"

#include "agenda/AgendaListing.h"
#include "agenda/AgendaModel.h"
#include "agenda/AgendaRows.h"
#include "agenda/DateBox.h"
#include "core/Product.h"
#include "format/FieldFormat.h"
#include "platform/Application.h"
#include "storage/TableCursor.h"
#include "storage/TableDefinition.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdlib>

TFrmAgenda *FrmAgenda = nullptr;

namespace {

// How far back and ahead the period reaches when the window is first shown.
constexpr int DaysBack = 7;
constexpr int DaysAhead = 30;

const QString AllBanks = QStringLiteral("(Todos)");

// Up to this many checks in both tables together the agenda is read at once, in less time than
// a pause anyone notices; more are read in the background.
constexpr qint64 ReadAtOnce = 20000;

// The amount column's least width, and the room beside its widest amount for the cell's margins.
constexpr int ValorWidth = 110;
constexpr int ValorPadding = 16;
// Room beside the text of an amount filter for the box's frame and margins.
constexpr int AmountBoxPadding = 16;
// Room beside the text of a date box for its frame and its calendar button.
constexpr int DateBoxPadding = 40;

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *pushButton = new QPushButton(caption, parent);
    pushButton->setObjectName(name);
    pushButton->setAutoDefault(false);
    return pushButton;
}

// A caption before its box, which it names for screen readers and whose key it gives.
QLabel *caption(const QString &text, QWidget *box)
{
    auto *label = new QLabel(text, box->parentWidget());
    label->setBuddy(box);
    return label;
}

template <class T> T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

TFrmAgenda::TFrmAgenda(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      Table1(new TableCursor(TableDefinition::banco().fileName(), this)),
      m_model(new AgendaModel(this)), m_agenda(std::make_shared<CheckAgenda>())
{
    setObjectName(QStringLiteral("FrmAgenda"));
    connect(Table1, &TableCursor::errorOccurred, Application::instance(), &Application::showError);
    setWindowTitle(Product::caption(QStringLiteral("Agenda de Cheques")));
    resize(760, 560);

    auto *period = new QGroupBox(QStringLiteral("Período (Bom para)"), this);
    DateFrom = named(new DateBox(period), QStringLiteral("DateFrom"));
    DateTo = named(new DateBox(period), QStringLiteral("DateTo"));
    for (DateBox *box : {DateFrom, DateTo})
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) +
                           DateBoxPadding);
    OverdueButton =
        button(QStringLiteral("OverdueButton"), QStringLiteral("Vencidos e hoje"), period);
    WeekButton = button(QStringLiteral("WeekButton"), QStringLiteral("Próximos 7 dias"), period);
    MonthButton = button(QStringLiteral("MonthButton"), QStringLiteral("Próximos 30 dias"), period);
    ThisMonthButton = button(QStringLiteral("ThisMonthButton"), QStringLiteral("Este mês"), period);
    auto *periodRow = new QHBoxLayout(period);
    periodRow->addWidget(caption(QStringLiteral("&De:"), DateFrom));
    periodRow->addWidget(DateFrom);
    periodRow->addWidget(caption(QStringLiteral("A&té:"), DateTo));
    periodRow->addWidget(DateTo);
    periodRow->addSpacing(12);
    for (QPushButton *quick : {OverdueButton, WeekButton, MonthButton, ThisMonthButton})
        periodRow->addWidget(quick);
    periodRow->addStretch();

    auto *filters = new QGroupBox(QStringLiteral("Filtros"), this);
    BankFilter = named(new QComboBox(filters), QStringLiteral("BankFilter"));
    // As wide as a common bank name, not as its longest one, and the amounts as wide as an
    // amount of millions: the payee's box keeps room to show what is typed.
    BankFilter->setMinimumContentsLength(16);
    BankFilter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    PayeeFilter = named(new QLineEdit(filters), QStringLiteral("PayeeFilter"));
    MinimumFilter = named(new QLineEdit(filters), QStringLiteral("MinimumFilter"));
    MaximumFilter = named(new QLineEdit(filters), QStringLiteral("MaximumFilter"));
    for (QLineEdit *amount : {MinimumFilter, MaximumFilter})
        amount->setFixedWidth(
            amount->fontMetrics().horizontalAdvance(QStringLiteral("9.999.999,99")) +
            AmountBoxPadding);
    auto *filterRow = new QHBoxLayout(filters);
    filterRow->addWidget(caption(QStringLiteral("&Banco:"), BankFilter));
    filterRow->addWidget(BankFilter);
    filterRow->addWidget(caption(QStringLiteral("&Nominal:"), PayeeFilter));
    filterRow->addWidget(PayeeFilter, 1);
    filterRow->addWidget(caption(QStringLiteral("&Valor de:"), MinimumFilter));
    filterRow->addWidget(MinimumFilter);
    filterRow->addWidget(caption(QStringLiteral("até:"), MaximumFilter));
    filterRow->addWidget(MaximumFilter);

    AgendaGrid = named(new QTableView(this), QStringLiteral("AgendaGrid"));
    AgendaGrid->setModel(m_model);
    AgendaGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AgendaGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    AgendaGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    AgendaGrid->verticalHeader()->hide();
    AgendaGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    AgendaGrid->verticalHeader()->setDefaultSectionSize(AgendaGrid->fontMetrics().height() + 6);
    AgendaGrid->horizontalHeader()->setSectionResizeMode(AgendaRow::Nominal, QHeaderView::Stretch);
    for (const auto &[column, width] : {std::pair{AgendaRow::Date, 95},
                                        {AgendaRow::Codigo, 60},
                                        {AgendaRow::Banco, 170},
                                        {AgendaRow::Valor, ValorWidth},
                                        {AgendaRow::Situation, 70}})
        AgendaGrid->setColumnWidth(column, width);

    StatusLabel = named(new QLabel(this), QStringLiteral("StatusLabel"));
    EveryCheckBox = named(new QCheckBox(QStringLiteral("&Mostrar todos os cheques"), this),
                          QStringLiteral("EveryCheckBox"));
    EveryCheckBox->setProperty("hint", QStringLiteral("Também os cheques compensados, "
                                                      "devolvidos, repassados ou resgatados."));
    PrintButton = button(QStringLiteral("PrintButton"), QStringLiteral("&Imprimir"), this);
    CloseButton = button(QStringLiteral("CloseButton"), QStringLiteral("&Fechar"), this);
    auto *bottomRow = new QHBoxLayout;
    bottomRow->addWidget(StatusLabel, 1);
    bottomRow->addWidget(EveryCheckBox);
    bottomRow->addWidget(PrintButton);
    bottomRow->addWidget(CloseButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(period);
    layout->addWidget(filters);
    layout->addWidget(AgendaGrid, 1);
    layout->addLayout(bottomRow);

    setProperty("hint", QStringLiteral("Cheques a depositar e a compensar no período, por data "
                                       "de Bom para."));
    AgendaGrid->setProperty("hint", QStringLiteral("Clique duas vezes num cheque para abrir sua "
                                                   "manutenção."));

    const auto quick = [this](QPushButton *choice, auto period) {
        connect(choice, &QPushButton::clicked, this, [this, period] {
            const auto [from, to] = period(today());
            setPeriod(from, to);
        });
    };
    // Overdue checks reach back to the earliest check due.
    quick(OverdueButton, [this](const QDate &day) {
        const QDate earliest = CheckAgenda::earliestDue(m_store);
        return std::pair{earliest.isValid() && earliest < day ? earliest : day, day};
    });
    quick(WeekButton, [](const QDate &day) { return std::pair{day, day.addDays(7)}; });
    quick(MonthButton, [](const QDate &day) { return std::pair{day, day.addDays(30)}; });
    quick(ThisMonthButton, [](const QDate &day) {
        const QDate first(day.year(), day.month(), 1);
        return std::pair{first, first.addMonths(1).addDays(-1)};
    });
    // A new period reads the tables again; another filter only sifts what was read.
    for (DateBox *box : {DateFrom, DateTo}) {
        connect(box, &DateBox::dateChanged, this, [this] {
            if (!m_settingUp)
                reload();
        });
    }
    const auto sift = [this] {
        if (!m_settingUp)
            refilter();
    };
    connect(BankFilter, &QComboBox::currentIndexChanged, this, sift);
    connect(EveryCheckBox, &QCheckBox::toggled, this, sift);
    for (QLineEdit *box : {PayeeFilter, MinimumFilter, MaximumFilter})
        connect(box, &QLineEdit::textChanged, this, sift);
    connect(AgendaGrid, &QTableView::doubleClicked, this, &TFrmAgenda::rowDoubleClicked);
    connect(PrintButton, &QPushButton::clicked, this, &TFrmAgenda::PrintButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(&m_reading, &QFutureWatcher<std::shared_ptr<CheckAgenda>>::progressValueChanged, this,
            [this](int read) {
                StatusLabel->setText(
                    QStringLiteral("Lendo os cheques: %1 lidos").arg(QLocale().toString(read)));
            });
    connect(&m_reading, &QFutureWatcher<std::shared_ptr<CheckAgenda>>::finished, this,
            &TFrmAgenda::readingDone);
}

TFrmAgenda::~TFrmAgenda()
{
    // A reading of the tables never outlives its window: it is told to stop and waited for (it
    // stops at its next step), so nothing reads the tables once the window, or the program, ends.
    m_reading.cancel();
    m_reading.waitForFinished();
}

bool TFrmAgenda::isReading() const
{
    return m_reading.isRunning();
}

CheckAgenda::Filter TFrmAgenda::openingFilter(const QDate &today)
{
    return {today.addDays(-DaysBack), today.addDays(DaysAhead)};
}

QDate TFrmAgenda::today() const
{
    return m_today.isValid() ? m_today : QDate::currentDate();
}

void TFrmAgenda::setToday(const QDate &today)
{
    m_today = today;
}

void TFrmAgenda::setPeriod(const QDate &from, const QDate &to)
{
    m_settingUp = true;
    DateFrom->setDate(from);
    DateTo->setDate(to);
    m_settingUp = false;
    reload();
}

void TFrmAgenda::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_settingUp = true;
    fillBanks();
    if (!m_shownBefore) {
        m_shownBefore = true;
        const CheckAgenda::Filter opening = openingFilter(today());
        DateFrom->setDate(opening.from);
        DateTo->setDate(opening.to);
    }
    m_settingUp = false;
    reload();
}

void TFrmAgenda::fillBanks()
{
    const QString chosen = BankFilter->currentText();
    BankFilter->clear();
    BankFilter->addItem(AllBanks);
    if (Table1->isActive() || Table1->open()) {
        for (const QVariant &name : Table1->fieldValues(FieldName::Nome)) {
            if (!name.isNull() && BankFilter->findText(name.toString()) < 0)
                BankFilter->addItem(name.toString());
        }
    }
    BankFilter->setCurrentIndex(std::max(BankFilter->findText(chosen), 0));
}

void TFrmAgenda::readAmount(QLineEdit *box, std::optional<double> *amount)
{
    QVariant value;
    QString error;
    if (!FieldFormat::fromText(FieldDef{QString(), FieldDef::Type::Currency}, box->text(), &value,
                               &error)) {
        StatusLabel->setText(error);
        return;
    }
    *amount = value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
}

CheckAgenda::Filter TFrmAgenda::takeFilter()
{
    StatusLabel->clear();
    CheckAgenda::Filter filter{DateFrom->date(), DateTo->date()};
    if (BankFilter->currentIndex() > 0)
        filter.bank = BankFilter->currentText();
    filter.payee = PayeeFilter->text();
    readAmount(MinimumFilter, &m_minimum);
    readAmount(MaximumFilter, &m_maximum);
    filter.minimum = m_minimum;
    filter.maximum = m_maximum;
    filter.everyCheck = EveryCheckBox->isChecked();
    return filter;
}

void TFrmAgenda::reload()
{
    const CheckAgenda::Filter filter = takeFilter();
    const Store store = m_store;
    // One reading at a time: the one under way is told to stop and stops at its next step.
    m_reading.cancel();
    m_reading.waitForFinished();
    if (CheckAgenda::checkCount(store) <= ReadAtOnce) {
        auto agenda = std::make_shared<CheckAgenda>();
        agenda->read(store, filter);
        showRead(agenda);
        return;
    }
    if (StatusLabel->text().isEmpty())
        StatusLabel->setText(QStringLiteral("Lendo os cheques..."));
    m_reading.setFuture(
        QtConcurrent::run([store, filter](QPromise<std::shared_ptr<CheckAgenda>> &promise) {
            auto agenda = std::make_shared<CheckAgenda>();
            agenda->read(store, filter, [&promise](int read) {
                promise.setProgressValue(read);
                return !promise.isCanceled();
            });
            promise.addResult(agenda);
        }));
}

void TFrmAgenda::readingDone()
{
    if (m_reading.isCanceled() || m_reading.future().resultCount() == 0)
        return;
    std::shared_ptr<CheckAgenda> agenda = m_reading.result();
    // What was typed in the filters while the tables were read applies to the new lines.
    agenda->refilter(takeFilter());
    showRead(agenda);
}

void TFrmAgenda::showRead(std::shared_ptr<CheckAgenda> agenda)
{
    if (!agenda->error().isEmpty())
        Application::instance()->showError(agenda->error());
    // The old lines refer to the old agenda: they go before it does.
    m_model->setRows(AgendaRows(), nullptr);
    m_agenda = std::move(agenda);
    fillGrid();
    emit listShown();
}

void TFrmAgenda::refilter()
{
    if (isReading())
        return;
    const CheckAgenda::Filter filter = takeFilter();
    if (filter.from != m_agenda->filter().from || filter.to != m_agenda->filter().to) {
        reload();
        return;
    }
    m_agenda->refilter(filter);
    fillGrid();
}

void TFrmAgenda::fillGrid()
{
    AgendaGrid->clearSpans();
    m_model->setRows(AgendaRows(*m_agenda, today()), m_agenda.get());
    qint64 largest = 0;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const AgendaRow row = m_model->row(r);
        if (row.type == AgendaRow::Type::Heading)
            AgendaGrid->setSpan(r, 0, 1, m_model->columnCount());
        else if (row.type == AgendaRow::Type::Total)
            largest = std::max(largest, std::abs(row.cents));
    }
    // No amount may lose a digit. The widest is a section's total, or a balance as large with
    // its minus sign: a day's sum or a single check is never larger.
    QFont bold = AgendaGrid->font();
    bold.setBold(true);
    const int widest = QFontMetrics(bold).horizontalAdvance(AgendaRows::amountText(-largest));
    AgendaGrid->setColumnWidth(AgendaRow::Valor, std::max(ValorWidth, widest + ValorPadding));
}

void TFrmAgenda::rowDoubleClicked(const QModelIndex &index)
{
    const AgendaRow line = m_model->row(index.row());
    if (line.type != AgendaRow::Type::Check)
        return;
    emit checkChosen(line.kind(), line.check(*m_agenda).id);
    // What was changed in the check's window is shown at once.
    reload();
}

void TFrmAgenda::PrintButtonClick()
{
    AgendaListing::preview(AgendaListing::document(*m_agenda, m_agenda->filter(), today()));
}
