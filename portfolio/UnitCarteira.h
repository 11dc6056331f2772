#pragma once

#include "storage/CheckPortfolio.h"

#include <QDialog>

class CheckDataDialog;
class Cmc7Dialog;
class EventDialog;
class HistoryDialog;
class PortfolioModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

// The portfolio of checks: the received checks with their situação, emitente, due date and
// amount, sifted by situação, period and emitente, and what can happen to them next; a page
// for the issued checks. Every action writes through the portfolio of that side, all the
// selected checks or none, and reads the checks again afterwards.
class TFrmCarteira : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmCarteira(QWidget *parent = nullptr);

    QDate today() const;
    void setToday(const QDate &today);
    // Reads both sides again and keeps the filters.
    void reload();
    const PortfolioModel *receivedModel() const { return m_receivedModel; }
    const PortfolioModel *issuedModel() const { return m_issuedModel; }
    // The checks of the last deposit, as the deposit list shows them.
    const QList<PortfolioCheck> &lastDeposit() const { return m_lastDeposit; }
    const BankAccount &lastDepositAccount() const { return m_lastDepositAccount; }

    QTabWidget *PageControl1;
    QComboBox *SituacaoFilter;
    QCheckBox *PeriodFilter;
    QDateEdit *DateFrom;
    QDateEdit *DateTo;
    QLineEdit *EmitenteFilter;
    QTableView *ReceivedGrid;
    QPushButton *DepositarButton;
    QPushButton *CompensadoButton;
    QPushButton *DevolvidoButton;
    QPushButton *ReapresentarButton;
    QPushButton *RepassarButton;
    QPushButton *ResgatadoButton;
    QPushButton *HistoricoButton;
    QPushButton *NovoCmc7Button;
    QPushButton *DadosButton;
    QTableView *IssuedGrid;
    QPushButton *EmitidoCompensadoButton;
    QPushButton *SustadoButton;
    QPushButton *CanceladoButton;
    QPushButton *CloseButton;
    EventDialog *FrmEvento;
    Cmc7Dialog *FrmCmc7;
    CheckDataDialog *FrmDados;
    HistoryDialog *FrmHistorico;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QList<qint64> selectedIds(QTableView *grid, const PortfolioModel *model) const;
    // The one received check selected; nullptr, after saying so, when not exactly one is.
    const PortfolioCheck *selectedReceived() const;
    void act(CheckEvent::Side side, CheckEvent::Kind kind);
    void eventAccepted();
    void refilter();
    void showHistory();
    void undoLast();
    void keepCmc7Check();
    void showData();
    void keepData();

    CheckPortfolio m_received;
    CheckPortfolio m_issued;
    PortfolioModel *m_receivedModel;
    PortfolioModel *m_issuedModel;
    QList<BankAccount> m_banks;
    QDate m_today;
    // The action waiting for its dialog.
    CheckEvent::Side m_pendingSide = CheckEvent::Side::Recebido;
    QList<qint64> m_pendingIds;
    qint64 m_historyCheck = 0;
    qint64 m_historyLastEvent = 0;
    // The check whose data the dialog shows, and the data as read.
    qint64 m_dataCheck = 0;
    ReceivedCheckData m_dataShown;
    QList<PortfolioCheck> m_lastDeposit;
    BankAccount m_lastDepositAccount;
};

extern TFrmCarteira *FrmCarteira;
