/*
 * Runs the main window, whose menu items and tool buttons end in small slots that open a window, a
 * report or a message. The constructor fixes the order of setup: menu items and images, then the
 * tool bar that uses them, then the connections. Maintenance windows, reports and the agenda are
 * reached through global pointers, so they have to exist before their commands are triggered,
 * while the smaller dialogs are made by dialog() and stay as children of this window. Leaving
 * passes through closeEvent and settlePendingRecords, which can keep the program running, and an
 * event filter on the application serves F1 for all its windows.
 */
#include "shell/UnitPrincipal.h"

#include "agenda/UnitAgenda.h"
#include "controls/DataGrid.h"
#include "core/Product.h"
#include "maintenance/UnitBanco.h"
#include "maintenance/UnitChRecebido.h"
#include "maintenance/UnitCheque.h"
#include "platform/Application.h"
#include "portfolio/PortfolioListing.h"
#include "portfolio/UnitCarteira.h"
#include "reports/UnitRltBanco.h"
#include "reports/UnitRltChEmitido.h"
#include "reports/UnitRltChRecebido.h"
#include "shell/PrinterSetupDialog.h"
#include "shell/ToolBarGlyph.h"
#include "shell/UnitAjuda.h"
#include "shell/UnitCopiaSeguranca.h"
#include "shell/UnitEmpresa.h"
#include "shell/UnitExporta.h"
#include "shell/UnitImportaParadox.h"
#include "shell/UnitInformacao.h"
#include "shell/UnitLocalDados.h"
#include "shell/UnitRestauraCopia.h"
#include "storage/TableCursor.h"

#include "controls/FieldDataLink.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

// Null until assigned from outside: the constructor does not set it.
TFrmPrincipal *FrmPrincipal = nullptr;

namespace {

// The two information messages, three lines each, separated by carriage returns.
const QString resumoDaSeguranca =
    QStringLiteral("Os arquivos ainda não foram atualizados.\r"
                   "Esta aplicação será realizada ao final do mês em exercício.\r"
                   "atualização do Programa está prevista para 4 meses após a utilização do "
                   "sistema.");
const QString atualizacaoViaWeb =
    QStringLiteral("Este programa fará suas atualizações sem custo adcional.\r"
                   "Basta você ter uma placa de Modem e uma linha de telefone.\r"
                   "atualização do Programa está prevista para 4 meses após a utilização do "
                   "sistema.");

// A record the user changed and the cursor has not written: fields written into it, a box still
// holding text typed into it, or the user's typing having put it into edit.
bool holdsChangedRecord(const QWidget *window, const TableCursor *cursor)
{
    // Edit is enough by itself, whatever isModified says; only an inserted record is looked at
    // more closely.
    if (cursor->state() == TableCursor::Edit)
        return true;
    // Any state other than Edit and Insert counts as nothing to settle.
    if (cursor->state() != TableCursor::Insert)
        return false;
    if (cursor->isModified())
        return true;
    // A new record may have no field written yet while a box already holds typed text. The search
    // covers nested widgets too, and the cursor test leaves out boxes bound to another cursor of
    // the same window.
    const QList<FieldDataLink *> links = window->findChildren<FieldDataLink *>();
    return std::any_of(links.begin(), links.end(), [cursor](const FieldDataLink *link) {
        return link->cursor() == cursor && link->isPending();
    });
}

// Writes the record by the cursor's guarded post, the same as the windows' "Gravar"; false when
// nothing was written.
bool writeRecord(TableCursor *cursor)
{
    return bool(cursor->post());
}

} // namespace

TFrmPrincipal::TFrmPrincipal(QWidget *parent) : QMainWindow(parent)
{
    // Creates the menu items, tool bar and status bar that all the following lines use, so it has
    // to come first.
    setupUi(this);
    setWindowTitle(Product::title());
    // Centred before it is maximized, so that restoring the window brings it back to the middle of
    // the screen at its designed size.
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                    screen()->availableGeometry()));
    setWindowState(Qt::WindowMaximized);

    // Menus open in windows of their own, which would not take the menu bar's font.
    QApplication::setFont(MainMenu1->font(), "QMenu");
    // A submenu's item is its menu action: it carries the item's name and hint.
    for (QMenu *menu : MainMenu1->findChildren<QMenu *>()) {
        menu->menuAction()->setObjectName(menu->objectName());
        menu->menuAction()->setProperty("hint", menu->property("hint"));
    }
    for (QAction *separator : {N1, N2, N3, N4, N5, N6, N7, N8, N9, N10})
        separator->setSeparator(true);

    // Filled before buildToolBar, which takes entries 2 and 3 for its buttons.
    ImageList1 = {QIcon(QStringLiteral(":/images/pagina.png")),
                  QIcon(QStringLiteral(":/images/impressora.png")),
                  QIcon(QStringLiteral(":/images/ajuda.png")),
                  QIcon(QStringLiteral(":/images/navegador.png"))};
    ConfigurarImpressora1->setIcon(ImageList1[1]);
    Ajuda1->setIcon(ImageList1[2]);
    AtualizacaoViaWeb1->setIcon(ImageList1[3]);

    // The connections to ToolButton1 and the others further down need the buttons this call
    // creates.
    buildToolBar();

    // Has to exist before FormCreate connects ShowHint, which writes into it. The stretch of 1
    // below lets it fill the bar.
    StatusPanel0 = new QLabel(QStringLiteral("Bem vindo ao ") + Product::title(), StatusBar1);
    StatusPanel0->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusBar1->addWidget(StatusPanel0, 1);

    connect(ManutencaoDeBancos1, &QAction::triggered, this,
            &TFrmPrincipal::ManutencaoDeBancos1Click);
    connect(ChequesEmitidos1, &QAction::triggered, this, &TFrmPrincipal::ChequesEmitidos1Click);
    connect(ChequesRecebidos1, &QAction::triggered, this, &TFrmPrincipal::ChequesRecebidos1Click);
    connect(ConfigurarImpressora1, &QAction::triggered, this,
            &TFrmPrincipal::ConfigurarImpressora1Click);
    connect(Sair1, &QAction::triggered, this, &TFrmPrincipal::Sair1Click);
    connect(Emitidos1, &QAction::triggered, this, &TFrmPrincipal::Emitidos1Click);
    connect(Recebidos1, &QAction::triggered, this, &TFrmPrincipal::Recebidos1Click);
    connect(Bancos1, &QAction::triggered, this, &TFrmPrincipal::Bancos1Click);
    connect(AgendadeChequesBompara1, &QAction::triggered, this,
            &TFrmPrincipal::AgendadeChequesBompara1Click);
    connect(CarteiradeCheques1, &QAction::triggered, this, &TFrmPrincipal::CarteiradeCheques1Click);
    connect(RelacaodeChequesDevolvidos1, &QAction::triggered, this,
            &TFrmPrincipal::RelacaodeChequesDevolvidos1Click);
    connect(ResumodaSeguranca1, &QAction::triggered, this, &TFrmPrincipal::ResumodaSeguranca1Click);
    connect(SobreoPrograma1, &QAction::triggered, this, &TFrmPrincipal::SobreoPrograma1Click);
    connect(AtualizacaoViaWeb1, &QAction::triggered, this, &TFrmPrincipal::AtualizacaoViaWeb1Click);
    connect(Empresa1, &QAction::triggered, this, &TFrmPrincipal::Empresa1Click);
    connect(Ajuda1, &QAction::triggered, this, &TFrmPrincipal::Ajuda1Click);
    connect(CopiadeSeguranca1, &QAction::triggered, this, &TFrmPrincipal::CopiadeSeguranca1Click);
    connect(RestaurarCopia1, &QAction::triggered, this, &TFrmPrincipal::RestaurarCopia1Click);
    connect(ExportarparaPlanilha1, &QAction::triggered, this,
            &TFrmPrincipal::ExportarparaPlanilha1Click);
    connect(ImportarTabelasParadox1, &QAction::triggered, this,
            &TFrmPrincipal::ImportarTabelasParadox1Click);
    connect(LocaldosDados1, &QAction::triggered, this, &TFrmPrincipal::LocaldosDados1Click);
    // These buttons call the same slots as their menu items, so both ways stay alike. ToolButton7
    // needs no connection here, because its default action triggers the menu item itself.
    connect(ToolButton1, &QToolButton::clicked, this, &TFrmPrincipal::ManutencaoDeBancos1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TFrmPrincipal::ChequesEmitidos1Click);
    connect(ToolButton3, &QToolButton::clicked, this, &TFrmPrincipal::ChequesRecebidos1Click);
    connect(ToolButton6, &QToolButton::clicked, this, &TFrmPrincipal::Ajuda1Click);
    ToolButton6->setAccessibleName(Ajuda1->iconText());
    // Installed on the application object, so events bound for any object of the main thread pass
    // through eventFilter first. Qt drops the filter by itself when this window is destroyed.
    QCoreApplication::instance()->installEventFilter(this);

    FormCreate();
}

// Adds the items in the order they are to appear, since each call of the two helpers below appends
// to the right end. The numbers in the object names do not follow that order.
void TFrmPrincipal::buildToolBar()
{
    // Flat 35 x 35 buttons side by side inside an etched edge on all four sides.
    ToolBar1->setStyleSheet(QStringLiteral(
        "QToolBar { border: 2px groove palette(mid); padding: 1px; spacing: 0px; }"));
    ToolBar1->setFixedHeight(43);
    const auto button = [this](const QString &name, const QIcon &icon = QIcon()) {
        auto *toolButton = new QToolButton(ToolBar1);
        toolButton->setObjectName(name);
        toolButton->setAutoRaise(true);
        toolButton->setFixedSize(35, 35);
        toolButton->setIcon(icon);
        // Without focus, a click leaves the keyboard where it was.
        toolButton->setFocusPolicy(Qt::NoFocus);
        ToolBar1->addWidget(toolButton);
        return toolButton;
    };
    const auto separator = [this](const QString &name) {
        // A plain frame instead of the tool bar's own separator, so that its size can be fixed at
        // 8 x 35 beside the buttons.
        auto *line = new QFrame(ToolBar1);
        line->setObjectName(name);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setFixedSize(8, 35);
        ToolBar1->addWidget(line);
        return line;
    };
    // These three open the maintenance windows; ImageList1 has no image for them, so each
    // draws a look of its own that tells what it opens.
    ToolButton1 =
        button(QStringLiteral("ToolButton1"), ToolBarGlyph::icon(ToolBarGlyph::Kind::Bancos));
    ToolButton2 = button(QStringLiteral("ToolButton2"),
                         ToolBarGlyph::icon(ToolBarGlyph::Kind::ChequesEmitidos));
    ToolButton3 = button(QStringLiteral("ToolButton3"),
                         ToolBarGlyph::icon(ToolBarGlyph::Kind::ChequesRecebidos));
    // Without a caption, they are named for a screen reader by the items they stand for.
    ToolButton1->setAccessibleName(ManutencaoDeBancos1->iconText());
    ToolButton2->setAccessibleName(ChequesEmitidos1->iconText());
    ToolButton3->setAccessibleName(ChequesRecebidos1->iconText());
    ToolButton4 = separator(QStringLiteral("ToolButton4"));
    // Linked to its menu item: caption, hint, image and action are the item's.
    ToolButton7 = button(QStringLiteral("ToolButton7"));
    ToolButton7->setDefaultAction(ConfigurarImpressora1);
    // setDefaultAction takes over the text, icon and tip of the item but not a dynamic property,
    // so the hint is copied by hand. A hint given to the menu item later would not reach the
    // button.
    ToolButton7->setProperty("hint", ConfigurarImpressora1->property("hint"));
    ToolButton5 = separator(QStringLiteral("ToolButton5"));
    ToolButton8 = button(QStringLiteral("ToolButton8"));
    ToolButton9 = button(QStringLiteral("ToolButton9"));
    ToolButton11 = button(QStringLiteral("ToolButton11"));
    ToolButton6 = button(QStringLiteral("ToolButton6"), ImageList1[2]);
    ToolButton10 = button(QStringLiteral("ToolButton10"), ImageList1[3]);
}

void TFrmPrincipal::FormCreate()
{
    // From here on, a change of the application's hint ends in ShowHint and so in the status bar.
    connect(Application::instance(), &Application::hintChanged, this, &TFrmPrincipal::ShowHint);
    // The agenda is created after this window; a check chosen in it is shown from here.
    connect(Application::instance(), &Application::formCreated, this, [this](QObject *form) {
        // The signal comes for other forms as well; the cast gives null for those, and only an
        // agenda is connected to openCheck.
        if (auto *agenda = qobject_cast<TFrmAgenda *>(form))
            connect(agenda, &TFrmAgenda::checkChosen, this, &TFrmPrincipal::openCheck);
    });
}

void TFrmPrincipal::ShowHint()
{
    // Replaces the whole text, so the welcome set by the constructor is gone after the first hint,
    // and an empty hint leaves the panel blank.
    StatusPanel0->setText(Application::instance()->hint());
}

void TFrmPrincipal::ManutencaoDeBancos1Click()
{
    FrmBanco->exec();
}

void TFrmPrincipal::ChequesEmitidos1Click()
{
    FrmChEmitido->exec();
}

void TFrmPrincipal::ChequesRecebidos1Click()
{
    FrmChRecebido->exec();
}

void TFrmPrincipal::ConfigurarImpressora1Click()
{
    // Made on first use: most runs never need it.
    if (!PrinterSetupDialog1)
        PrinterSetupDialog1 = new PrinterSetupDialog(Application::instance()->printer(), this);
    // Later calls show the same dialog again; this window owns it.
    PrinterSetupDialog1->exec();
}

void TFrmPrincipal::Sair1Click()
{
    // close() raises closeEvent, so leaving by the menu asks about unwritten records just as the
    // window's own close button does.
    close();
}

void TFrmPrincipal::closeEvent(QCloseEvent *event)
{
    // Accepting or ignoring the event is what decides whether the window closes, so a false answer
    // has to end in ignore().
    if (settlePendingRecords())
        QMainWindow::closeEvent(event);
    else
        event->ignore();
}

// Works in three steps: collect the changed records of all forms, ask one question for them
// together, then write or cancel each. A false at any step leaves the program running.
bool TFrmPrincipal::settlePendingRecords()
{
    QList<TableCursor *> pending;
    QStringList windows;
    for (QObject *form : Application::instance()->forms()) {
        auto *window = qobject_cast<QWidget *>(form);
        // Forms that are not widgets are passed over, along with any cursor they may hold.
        if (!window)
            continue;
        // Text still in a grid cell's editor is typed data like any other: it goes to the record
        // first, so it is asked about and written or dropped with the rest.
        for (DataGrid *grid : window->findChildren<DataGrid *>()) {
            // Runs ahead of the cursor loop, so that what the editor writes is already counted
            // there. When it fails, the exit stops before any question is asked.
            if (!grid->writeEditor())
                return false;
        }
        for (TableCursor *cursor : window->findChildren<TableCursor *>()) {
            if (!holdsChangedRecord(window, cursor))
                continue;
            pending << cursor;
            // A window with two changed cursors puts both into pending but is named once in the
            // question.
            if (!windows.contains(window->windowTitle()))
                windows << window->windowTitle();
        }
    }
    // With nothing changed the program ends without a question.
    if (pending.isEmpty())
        return true;
    const QString question =
        tr("Há dados digitados e ainda não gravados em:\n%1\n\nDeseja gravá-los antes de sair?")
            .arg(windows.join(QLatin1Char('\n')));
    enum Choice
    {
        // The values 0, 1 and 2 stand for the button positions in the list given to askChoice, so
        // the two lists have to keep the same order.
        Gravar,
        Descartar,
        Cancelar
    };
    const int choice = Application::instance()->askChoice(
        question, {tr("Gravar"), tr("Descartar"), tr("Cancelar")});
    // Tested before the loop, so that cancelling neither writes nor drops a record.
    if (choice == Cancelar)
        return false;
    // The records are settled one after the other, not as a unit. With three pending and the
    // second refused by its post, the first is already written, the third is still in edit, and
    // the program stays open.
    for (TableCursor *cursor : pending) {
        if (choice == Descartar)
            cursor->cancel();
        else if (!writeRecord(cursor))
            return false;
    }
    return true;
}

void TFrmPrincipal::Emitidos1Click()
{
    RltChEmitido->preview();
}

void TFrmPrincipal::Recebidos1Click()
{
    RltChRecebido->preview();
}

void TFrmPrincipal::Bancos1Click()
{
    RltBanco->preview();
}

void TFrmPrincipal::AgendadeChequesBompara1Click()
{
    FrmAgenda->exec();
}

void TFrmPrincipal::CarteiradeCheques1Click()
{
    FrmCarteira->exec();
}

void TFrmPrincipal::RelacaodeChequesDevolvidos1Click()
{
    PortfolioListing::previewReturned(QDate::currentDate());
}

void TFrmPrincipal::openCheck(CheckAgenda::Kind kind, qint64 id)
{
    // A kind other than Received goes to the issued checks. The cast gives both branches the
    // common base type, without which the conditional would not compile.
    MaintenanceFrame *window = kind == CheckAgenda::Kind::Received
                                   ? static_cast<MaintenanceFrame *>(FrmChRecebido)
                                   : FrmChEmitido;
    // The cursor is moved before the window opens, so that it comes up on the chosen check.
    window->Table1->moveToId(id);
    window->exec();
}

void TFrmPrincipal::ResumodaSeguranca1Click()
{
    Application::instance()->showMessage(resumoDaSeguranca);
}

void TFrmPrincipal::SobreoPrograma1Click()
{
    FrmInformacao->exec();
}

void TFrmPrincipal::AtualizacaoViaWeb1Click()
{
    Application::instance()->showMessage(atualizacaoViaWeb);
}

// The child list serves as the store: the first call finds nothing and creates a T owned by this
// window, and later calls find it again. Only direct children are searched, so a T that belongs to
// another window is not picked up. T has to be a Q_OBJECT class that takes its parent as sole
// argument.
template <class T> T *TFrmPrincipal::dialog()
{
    T *window = findChild<T *>(QString(), Qt::FindDirectChildrenOnly);
    return window ? window : new T(this);
}

void TFrmPrincipal::Empresa1Click()
{
    dialog<TFrmEmpresa>()->exec();
}

void TFrmPrincipal::Ajuda1Click()
{
    // The menu item and ToolButton6 start at the first page, while F1 picks the page by the window
    // it is pressed in.
    help()->showPage(TFrmAjuda::pages().first());
}

TFrmAjuda *TFrmPrincipal::help()
{
    return dialog<TFrmAjuda>();
}

// Sees the events of the whole application, so everything except a plain F1 on a widget has to be
// passed on unchanged.
bool TFrmPrincipal::eventFilter(QObject *watched, QEvent *event)
{
    // Qt delivers a key to the native window object before the widget. The widget test skips that
    // first delivery, so one press is handled once, and it makes the cast to QWidget below valid.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The modifiers have to be exactly none, so Shift+F1 and the like still reach the widget.
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            help()->showPage(TFrmAjuda::pageFor(static_cast<QWidget *>(watched)->window()));
            // Returning true ends the delivery, so the focused widget does not see the key as
            // well.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrmPrincipal::CopiadeSeguranca1Click()
{
    dialog<TFrmCopiaSeguranca>()->exec();
}

void TFrmPrincipal::RestaurarCopia1Click()
{
    dialog<TFrmRestauraCopia>()->exec();
}

void TFrmPrincipal::ExportarparaPlanilha1Click()
{
    // The same window is reused for each export, so the filter is handed over again at every
    // opening to follow the agenda's latest listing.
    TFrmExporta *window = dialog<TFrmExporta>();
    // The agenda is exported with the period and filters it lists, once it has listed any.
    if (FrmAgenda->filter().from.isValid())
        window->setAgendaFilter(FrmAgenda->filter());
    window->exec();
}

void TFrmPrincipal::ImportarTabelasParadox1Click()
{
    dialog<TFrmImportaParadox>()->exec();
}

void TFrmPrincipal::LocaldosDados1Click()
{
    dialog<TFrmLocalDados>()->exec();
}
