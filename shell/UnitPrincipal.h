#pragma once

#include <QMainWindow>

#include "agenda/CheckAgenda.h"
#include "ui_UnitPrincipal.h"

class PrinterSetupDialog;
class TFrmAjuda;
class QFrame;
class QLabel;
class QToolButton;

// The main window: menu, tool bar and status bar; every command of the system starts here.
class TFrmPrincipal : public QMainWindow, public Ui::TFrmPrincipal
{
    Q_OBJECT

public:
    explicit TFrmPrincipal(QWidget *parent = nullptr);

    // ImageList1: 0 a page with a round emblem, 1 a printer, 2 a help book, 3 a web browser.
    QList<QIcon> ImageList1;

    QToolButton *ToolButton1;
    QToolButton *ToolButton2;
    QToolButton *ToolButton3;
    QFrame *ToolButton4;
    QToolButton *ToolButton7;
    QFrame *ToolButton5;
    QToolButton *ToolButton8;
    QToolButton *ToolButton9;
    QToolButton *ToolButton11;
    QToolButton *ToolButton6;
    QToolButton *ToolButton10;
    // The one panel of StatusBar1.
    QLabel *StatusPanel0;
    // Made when the printer setup is first asked for.
    PrinterSetupDialog *PrinterSetupDialog1 = nullptr;
    // The help window, made when help is first asked for (F1 or the menu) and kept.
    TFrmAjuda *help();

protected:
    // F1 in any window of the program opens the help on the page about that window.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Before the program ends, records typed into and not yet written are written or thrown
    // away, as the user answers; "Cancelar" keeps the program running.
    void closeEvent(QCloseEvent *event) override;

private:
    // Asks once, naming the windows, whether to write the records still being edited in any
    // window; true when the program may end.
    bool settlePendingRecords();
    void buildToolBar();
    void FormCreate();
    void ShowHint();
    void ManutencaoDeBancos1Click();
    void ChequesEmitidos1Click();
    void ChequesRecebidos1Click();
    void ConfigurarImpressora1Click();
    void Sair1Click();
    void Emitidos1Click();
    void Recebidos1Click();
    void Bancos1Click();
    void AgendadeChequesBompara1Click();
    void CarteiradeCheques1Click();
    void RelacaodeChequesDevolvidos1Click();
    // Shows the maintenance window of a check chosen in the agenda, on that check.
    void openCheck(CheckAgenda::Kind kind, qint64 id);
    void ResumodaSeguranca1Click();
    void SobreoPrograma1Click();
    void AtualizacaoViaWeb1Click();
    void Empresa1Click();
    void Ajuda1Click();
    void CopiadeSeguranca1Click();
    void RestaurarCopia1Click();
    void ExportarparaPlanilha1Click();
    void ImportarTabelasParadox1Click();
    void LocaldosDados1Click();
    // The window of the main menu's own of the given class, made on first use and kept.
    template <class T> T *dialog();
};

extern TFrmPrincipal *FrmPrincipal;
