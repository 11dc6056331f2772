/*
 * Runs the portfolio window: one tab for received and one for issued checks, each a grid over a
 * PortfolioModel, with buttons that record what happened to the selected checks. The dialogs are
 * opened without blocking, so each action has two halves: the first notes the ids concerned in
 * members and opens the dialog, the second runs on the dialog's signal and uses them. After a
 * change is written, reload reads everything again instead of patching the models. It also
 * replaces the checks that pointers from the models refer to, so only ids or copies may be kept
 * across it.
 */
#include "portfolio/UnitCarteira.h"

#include "core/Product.h"
#include "format/FieldFormat.h"
#include "platform/Application.h"
#include "portfolio/CheckDataDialog.h"
#include "portfolio/Cmc7Dialog.h"
#include "portfolio/EventDialog.h"
#include "portfolio/HistoryDialog.h"
#include "portfolio/PortfolioListing.h"
#include "portfolio/PortfolioModel.h"
#include "storage/Store.h"
#include "storage/TableEngine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

TFrmCarteira *FrmCarteira = nullptr;

namespace {

using Kind = CheckEvent::Kind;
using Side = CheckEvent::Side;

// Must stay the first entry of SituacaoFilter: refilter takes index 0 to mean no filter and never
// hands this text to the model.
const QString AllSituations = QStringLiteral("(Todas)");

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *pushButton = new QPushButton(caption, parent);
    pushButton->setObjectName(name);
    // Keeps Enter, pressed for instance in the emitente filter, from clicking a button and so
    // starting an event.
    pushButton->setAutoDefault(false);
    return pushButton;
}

// Returns the widget with its own type, so that creating, naming and assigning fit in one
// expression.
template <class T> T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

QTableView *grid(PortfolioModel *model, const QString &name, QWidget *parent)
{
    auto *view = named(new QTableView(parent), name);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows must be selected, because selectedIds asks for selectedRows, which reports just
    // the rows selected across all columns.
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed height taken from the font spares the view from measuring every row.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setSectionResizeMode(PortfolioModel::Emitente, QHeaderView::Stretch);
    view->setColumnWidth(PortfolioModel::Situacao, 110);
    view->setColumnWidth(PortfolioModel::Valor, 110);
    return view;
}

// A check as a message names it.
QString identity(const PortfolioCheck &check)
{
    // A check without a numero is named by its codigo, as in the grid's number column.
    const QString numero =
        check.data.numero.isEmpty() ? check.codigo.toString() : check.data.numero;
    return QStringLiteral("Cheque %1 de %2")
        .arg(numero, FieldFormat::currencyText(Money::fromDouble(check.valor)));
}

} // namespace

// Builds the widgets and connections but reads no table; that waits for showEvent. The models are
// children of the form and are created in the initializer list, so they exist before the grids
// that show them.
TFrmCarteira::TFrmCarteira(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_received(Side::Recebido), m_issued(Side::Emitido),
      m_receivedModel(new PortfolioModel(Side::Recebido, this)),
      m_issuedModel(new PortfolioModel(Side::Emitido, this))
{
    setObjectName(QStringLiteral("FrmCarteira"));
    setWindowTitle(Product::caption(QStringLiteral("Carteira de Cheques")));
    resize(820, 560);
    PageControl1 = named(new QTabWidget(this), QStringLiteral("PageControl1"));
    auto *receivedPage = new QWidget(PageControl1);
    auto *issuedPage = new QWidget(PageControl1);
    PageControl1->addTab(receivedPage, QStringLiteral("Recebidos"));
    PageControl1->addTab(issuedPage, QStringLiteral("Emitidos"));

    SituacaoFilter = named(new QComboBox(receivedPage), QStringLiteral("SituacaoFilter"));
    SituacaoFilter->addItem(AllSituations);
    // The entries come from the same CheckEvent::situacao that the model compares with, so the
    // text chosen matches exactly. The one for nullopt stands for a check to which nothing has
    // happened yet.
    SituacaoFilter->addItem(CheckEvent::situacao(Side::Recebido, std::nullopt));
    for (Kind kind : {Kind::Depositado, Kind::Compensado, Kind::Devolvido, Kind::Reapresentado,
                      Kind::Repassado, Kind::Resgatado})
        SituacaoFilter->addItem(CheckEvent::situacao(Side::Recebido, kind));
    PeriodFilter = named(new QCheckBox(QStringLiteral("&Vencimento de:"), receivedPage),
                         QStringLiteral("PeriodFilter"));
    DateFrom = named(new QDateEdit(receivedPage), QStringLiteral("DateFrom"));
    DateTo = named(new QDateEdit(receivedPage), QStringLiteral("DateTo"));
    for (QDateEdit *box : {DateFrom, DateTo}) {
        box->setCalendarPopup(true);
        // The dates start disabled, in step with the unticked PeriodFilter; showEvent also reads
        // this state to decide whether it may set them.
        box->setEnabled(false);
    }
    EmitenteFilter = named(new QLineEdit(receivedPage), QStringLiteral("EmitenteFilter"));
    auto *filterRow = new QHBoxLayout;
    auto *situacaoCaption = new QLabel(QStringLiteral("&Situação:"), receivedPage);
    situacaoCaption->setBuddy(SituacaoFilter);
    auto *emitenteCaption = new QLabel(QStringLiteral("&Emitente:"), receivedPage);
    emitenteCaption->setBuddy(EmitenteFilter);
    auto *toCaption = new QLabel(QStringLiteral("a&té:"), receivedPage);
    toCaption->setBuddy(DateTo);
    filterRow->addWidget(situacaoCaption);
    filterRow->addWidget(SituacaoFilter);
    filterRow->addWidget(PeriodFilter);
    filterRow->addWidget(DateFrom);
    filterRow->addWidget(toCaption);
    filterRow->addWidget(DateTo);
    filterRow->addWidget(emitenteCaption);
    filterRow->addWidget(EmitenteFilter, 1);
    ReceivedGrid = grid(m_receivedModel, QStringLiteral("ReceivedGrid"), receivedPage);
    DepositarButton =
        button(QStringLiteral("DepositarButton"), QStringLiteral("&Depositar"), receivedPage);
    CompensadoButton =
        button(QStringLiteral("CompensadoButton"), QStringLiteral("C&ompensado"), receivedPage);
    DevolvidoButton =
        button(QStringLiteral("DevolvidoButton"), QStringLiteral("De&volvido…"), receivedPage);
    ReapresentarButton =
        button(QStringLiteral("ReapresentarButton"), QStringLiteral("Re&apresentar"), receivedPage);
    RepassarButton =
        button(QStringLiteral("RepassarButton"), QStringLiteral("Re&passar…"), receivedPage);
    ResgatadoButton =
        button(QStringLiteral("ResgatadoButton"), QStringLiteral("&Resgatado"), receivedPage);
    HistoricoButton =
        button(QStringLiteral("HistoricoButton"), QStringLiteral("&Histórico"), receivedPage);
    NovoCmc7Button =
        button(QStringLiteral("NovoCmc7Button"), QStringLiteral("&Novo pelo CMC-7…"), receivedPage);
    DadosButton =
        button(QStringLiteral("DadosButton"), QStringLiteral("Dados do &cheque…"), receivedPage);
    // What happens to the selected checks on one row; what is read or written about one check
    // on the next, so the page fits a small screen.
    auto *actionRow = new QHBoxLayout;
    for (QPushButton *action : {DepositarButton, CompensadoButton, DevolvidoButton,
                                ReapresentarButton, RepassarButton, ResgatadoButton})
        actionRow->addWidget(action);
    actionRow->addStretch();
    auto *checkRow = new QHBoxLayout;
    checkRow->addWidget(HistoricoButton);
    checkRow->addWidget(DadosButton);
    checkRow->addStretch();
    checkRow->addWidget(NovoCmc7Button);
    auto *receivedLayout = new QVBoxLayout(receivedPage);
    receivedLayout->addLayout(filterRow);
    receivedLayout->addWidget(ReceivedGrid, 1);
    receivedLayout->addLayout(actionRow);
    receivedLayout->addLayout(checkRow);

    IssuedGrid = grid(m_issuedModel, QStringLiteral("IssuedGrid"), issuedPage);
    EmitidoCompensadoButton = button(QStringLiteral("EmitidoCompensadoButton"),
                                     QStringLiteral("C&ompensado"), issuedPage);
    SustadoButton = button(QStringLiteral("SustadoButton"), QStringLiteral("&Sustado"), issuedPage);
    CanceladoButton =
        button(QStringLiteral("CanceladoButton"), QStringLiteral("C&ancelado"), issuedPage);
    auto *issuedRow = new QHBoxLayout;
    for (QPushButton *action : {EmitidoCompensadoButton, SustadoButton, CanceladoButton})
        issuedRow->addWidget(action);
    issuedRow->addStretch();
    auto *issuedLayout = new QVBoxLayout(issuedPage);
    issuedLayout->addWidget(IssuedGrid, 1);
    issuedLayout->addLayout(issuedRow);

    CloseButton = button(QStringLiteral("CloseButton"), QStringLiteral("&Fechar"), this);
    auto *bottomRow = new QHBoxLayout;
    bottomRow->addStretch();
    bottomRow->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bottomRow);

    FrmEvento = new EventDialog(this);
    FrmCmc7 = new Cmc7Dialog(this);
    FrmDados = new CheckDataDialog(this);
    FrmHistorico = new HistoryDialog(this);

    setProperty("hint", QStringLiteral("O que aconteceu com cada cheque recebido e emitido."));
    ReceivedGrid->setProperty(
        "hint", QStringLiteral("Selecione um ou mais cheques e escolha o que aconteceu com eles."));

    // Ties a button to one side and kind, both handled by act. The inner lambda captures them by
    // value, as it is called long after this constructor has returned.
    const auto action = [this](QPushButton *pushButton, Side side, Kind kind) {
        connect(pushButton, &QPushButton::clicked, this, [this, side, kind] { act(side, kind); });
    };
    action(DepositarButton, Side::Recebido, Kind::Depositado);
    action(CompensadoButton, Side::Recebido, Kind::Compensado);
    action(DevolvidoButton, Side::Recebido, Kind::Devolvido);
    action(ReapresentarButton, Side::Recebido, Kind::Reapresentado);
    action(RepassarButton, Side::Recebido, Kind::Repassado);
    action(ResgatadoButton, Side::Recebido, Kind::Resgatado);
    action(EmitidoCompensadoButton, Side::Emitido, Kind::Compensado);
    action(SustadoButton, Side::Emitido, Kind::Sustado);
    action(CanceladoButton, Side::Emitido, Kind::Cancelado);
    // Listens to accepted, so cancelling the event dialog records nothing; the pending ids are
    // then simply overwritten by the next act.
    connect(FrmEvento, &QDialog::accepted, this, &TFrmCarteira::eventAccepted);
    connect(HistoricoButton, &QPushButton::clicked, this, &TFrmCarteira::showHistory);
    connect(FrmHistorico, &HistoryDialog::undoAsked, this, &TFrmCarteira::undoLast);
    connect(NovoCmc7Button, &QPushButton::clicked, this, [this] {
        // Prepared at each click, so the dialog gets the date and the banks as of the latest
        // reload.
        FrmCmc7->prepare(today(), m_banks);
        FrmCmc7->open();
    });
    // Connected to keepAsked rather than accepted: the dialog is still open when the check is
    // written, so a refusal leaves the typed values in place.
    connect(FrmCmc7, &Cmc7Dialog::keepAsked, this, &TFrmCarteira::keepCmc7Check);
    connect(DadosButton, &QPushButton::clicked, this, &TFrmCarteira::showData);
    connect(FrmDados, &CheckDataDialog::keepAsked, this, &TFrmCarteira::keepData);
    // The filters are connected only now that they are filled; adding the first entry to an empty
    // combo box already changes its index and would have run refilter early.
    connect(SituacaoFilter, &QComboBox::currentIndexChanged, this, &TFrmCarteira::refilter);
    connect(PeriodFilter, &QCheckBox::toggled, this, [this](bool on) {
        DateFrom->setEnabled(on);
        DateTo->setEnabled(on);
        refilter();
    });
    connect(DateFrom, &QDateEdit::dateChanged, this, &TFrmCarteira::refilter);
    connect(DateTo, &QDateEdit::dateChanged, this, &TFrmCarteira::refilter);
    connect(EmitenteFilter, &QLineEdit::textChanged, this, &TFrmCarteira::refilter);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
}

// A date given through setToday wins over the clock; an invalid one brings the clock back.
// Everything dated here goes through this method, so the default period, the dialogs and the
// printed lists agree on the day.
QDate TFrmCarteira::today() const
{
    return m_today.isValid() ? m_today : QDate::currentDate();
}

void TFrmCarteira::setToday(const QDate &today)
{
    m_today = today;
}

void TFrmCarteira::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Proposes a period around today only while the period filter is off, so dates the user is
    // filtering by survive closing and reopening the window. On 15 June the proposal is 16 May to
    // 15 July. Setting the dates runs refilter, which ignores them while the box is unticked.
    if (!DateFrom->isEnabled()) {
        DateFrom->setDate(today().addDays(-30));
        DateTo->setDate(today().addDays(30));
    }
    reload();
}

// Reads received checks, issued checks and banks in that order and stops at the first failure, so
// the error shown belongs to the step that failed. Each portfolio is opened on the first pass and
// stays open for later ones. The selection is lost, since both models are reset.
void TFrmCarteira::reload()
{
    const Store &store = Store::current();
    const QString dir = store.folder();
    QString error;
    QList<PortfolioCheck> checks;
    bool ok = (m_received.isOpen() || m_received.open(store.engine(), dir, &error)) &&
              m_received.checks(&checks, &error);
    // A failed read empties the grid rather than leaving lines that may no longer be true.
    m_receivedModel->setChecks(ok ? checks : QList<PortfolioCheck>());
    if (ok) {
        ok = (m_issued.isOpen() || m_issued.open(store.engine(), dir, &error)) &&
             m_issued.checks(&checks, &error);
        m_issuedModel->setChecks(ok ? checks : QList<PortfolioCheck>());
    }
    if (ok)
        ok = CheckPortfolio::banks(store.engine(), dir, &m_banks, &error);
    if (!ok)
        Application::instance()->showError(error);
}

void TFrmCarteira::refilter()
{
    PortfolioModel::Filter filter;
    // Whatever is not set stays empty in the filter, and the model takes an empty text or a null
    // date as no restriction.
    if (SituacaoFilter->currentIndex() > 0)
        filter.situacao = SituacaoFilter->currentText();
    if (PeriodFilter->isChecked()) {
        filter.from = DateFrom->date();
        filter.to = DateTo->date();
    }
    filter.emitente = EmitenteFilter->text();
    m_receivedModel->setFilter(filter);
}

QList<qint64> TFrmCarteira::selectedIds(QTableView *grid, const PortfolioModel *model) const
{
    QList<qint64> ids;
    // Rows are turned into ids at once, because a row number means something only until the next
    // filter or reload.
    for (const QModelIndex &index : grid->selectionModel()->selectedRows())
        ids.append(model->check(index.row()).id);
    return ids;
}

// Checks the whole selection before asking anything, so an event is recorded for all the selected
// checks or for none. With three selected and the second refusing, the message names the second,
// the third is not looked at and the dialog does not open.
void TFrmCarteira::act(Side side, Kind kind)
{
    const bool received = side == Side::Recebido;
    const PortfolioModel *model = received ? m_receivedModel : m_issuedModel;
    const QList<qint64> ids = selectedIds(received ? ReceivedGrid : IssuedGrid, model);
    if (ids.isEmpty()) {
        Application::instance()->showMessage(QStringLiteral("Selecione um ou mais cheques."));
        return;
    }
    for (qint64 id : ids) {
        // The ids were just taken from this same model with no reload in between, so find has a
        // check for each of them.
        const PortfolioCheck *check = model->find(id);
        const QString refusal = CheckEvent::refusal(side, check->last, kind);
        if (!refusal.isEmpty()) {
            Application::instance()->showMessage(
                QStringLiteral("%1: %2").arg(identity(*check), refusal));
            return;
        }
    }
    // A deposit needs an account to go into, and with no bank registered the dialog would have
    // nothing to offer.
    if (kind == Kind::Depositado && m_banks.isEmpty()) {
        Application::instance()->showMessage(
            QStringLiteral("Cadastre antes o banco da conta em que os cheques são depositados."));
        return;
    }
    // open returns at once, so the selection is kept here for eventAccepted; the grid's own
    // selection might have changed by then.
    m_pendingSide = side;
    m_pendingIds = ids;
    FrmEvento->prepare(kind, int(ids.size()), m_banks, today());
    FrmEvento->open();
}

// The second half of act: writes the event just filled in for the pending checks and, for a
// deposit, shows the deposit list to print.
void TFrmCarteira::eventAccepted()
{
    const CheckEventRecord event = FrmEvento->event();
    CheckPortfolio &portfolio = m_pendingSide == Side::Recebido ? m_received : m_issued;
    QString error;
    const bool done = portfolio.record(m_pendingIds, event, &error);
    // The ids are copied before the pending list is cleared, as the deposit list below still needs
    // them.
    const QList<qint64> ids = m_pendingIds;
    m_pendingIds.clear();
    if (!done) {
        // The grids are reread before the message appears, so the user reads it next to the
        // current state of the checks.
        reload();
        Application::instance()->showMessage(
            QStringLiteral("Nada foi gravado: outra cópia do programa alterou estes cheques. %1")
                .arg(error));
        return;
    }
    // Must come before the deposit list is gathered: find then returns the checks as they stand
    // after the event.
    reload();
    if (event.kind != Kind::Depositado)
        return;
    m_lastDeposit.clear();
    // Copies the checks, since the pointers would not outlive the next reload. Looking only in the
    // received model is enough, because no button on the issued side records a deposit.
    for (qint64 id : ids)
        m_lastDeposit.append(*m_receivedModel->find(id));
    m_lastDepositAccount = FrmEvento->account();
    PortfolioListing::preview(
        PortfolioListing::deposit(m_lastDepositAccount, event.data, m_lastDeposit, today()),
        PortfolioListing::depositTitle());
}

// Returns the check only when exactly one is selected; for none or several it tells the user and
// returns nullptr, so callers just leave. Use the pointer before the next reload.
const PortfolioCheck *TFrmCarteira::selectedReceived() const
{
    const QList<qint64> ids = selectedIds(ReceivedGrid, m_receivedModel);
    if (ids.size() == 1)
        return m_receivedModel->find(ids.first());
    Application::instance()->showMessage(QStringLiteral("Selecione um cheque."));
    return nullptr;
}

void TFrmCarteira::showHistory()
{
    const PortfolioCheck *check = selectedReceived();
    if (!check)
        return;
    QList<CheckEventRecord> events;
    QString error;
    if (!m_received.history(check->id, &events, &error)) {
        Application::instance()->showError(error);
        return;
    }
    // Notes which check is listed and the id of the last event the user sees, for undoLast to name
    // later. With no events the id is 0, and the dialog keeps its undo button disabled.
    m_historyCheck = check->id;
    m_historyLastEvent = events.isEmpty() ? 0 : events.last().id;
    FrmHistorico->showHistory(*check, events, m_banks);
}

void TFrmCarteira::undoLast()
{
    QString error;
    // Passes the last event as it was listed, not whichever is last by now, so the request refers
    // to the one the user saw.
    if (!m_received.undoLast(m_historyCheck, m_historyLastEvent, &error))
        Application::instance()->showMessage(error);
    // The dialog closes whether or not the undo worked, because its list is out of date either
    // way; reopening it reads the history again.
    FrmHistorico->accept();
    reload();
}

// Runs while the dialog is still open. Both early returns leave it so, and only a check that was
// written closes it and rereads the grids.
void TFrmCarteira::keepCmc7Check()
{
    PortfolioCheck check;
    if (!FrmCmc7->readCheck(&check))
        return;
    qint64 id = 0;
    QString error;
    if (!m_received.addReceived(check, &id, &error)) {
        Application::instance()->showMessage(error);
        return;
    }
    FrmCmc7->accept();
    reload();
}

void TFrmCarteira::showData()
{
    const PortfolioCheck *check = selectedReceived();
    if (!check)
        return;
    // Keeps the id and a copy of the data as shown, because the check pointer may be gone by the
    // time keepData runs.
    m_dataCheck = check->id;
    m_dataShown = check->data;
    FrmDados->prepare(check->data);
    FrmDados->open();
}

void TFrmCarteira::keepData()
{
    ReceivedCheckData data;
    if (!FrmDados->readData(&data))
        return;
    QString error;
    // Hands over the data as first shown together with the new data, so the portfolio knows what
    // the user's changes started from. On failure the dialog stays open with what was typed.
    if (!m_received.setData(m_dataCheck, m_dataShown, data, &error)) {
        Application::instance()->showMessage(error);
        return;
    }
    FrmDados->accept();
    reload();
}
