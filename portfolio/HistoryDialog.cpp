/*
 * Shows what happened to one received check and lets the user ask for the last event to be undone.
 * The dialog changes no data itself: its undo button only emits undoAsked, and the window that
 * holds the portfolio does the work and closes the dialog. showHistory refills the list on every
 * call, so one instance serves check after check.
 */
#include "portfolio/HistoryDialog.h"

#include "core/ReturnReason.h"
#include "format/FieldFormat.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

HistoryDialog::HistoryDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmHistorico"));
    setWindowTitle(QStringLiteral("Histórico do cheque"));
    setWindowModality(Qt::WindowModal);
    HistoryList = new QListWidget(this);
    HistoryList->setObjectName(QStringLiteral("HistoryList"));
    UndoButton = new QPushButton(QStringLiteral("&Desfazer o último"), this);
    UndoButton->setObjectName(QStringLiteral("UndoButton"));
    auto *historyClose = new QPushButton(QStringLiteral("&Fechar"), this);
    historyClose->setObjectName(QStringLiteral("HistoryClose"));
    // Buttons in a QDialog are auto-default, so without this a plain Enter could trigger the undo.
    for (QPushButton *pushButton : {UndoButton, historyClose})
        pushButton->setAutoDefault(false);
    auto *historyRow = new QHBoxLayout;
    historyRow->addWidget(UndoButton);
    historyRow->addStretch();
    historyRow->addWidget(historyClose);
    auto *historyLayout = new QVBoxLayout(this);
    historyLayout->addWidget(HistoryList, 1);
    historyLayout->addLayout(historyRow);
    connect(UndoButton, &QPushButton::clicked, this, &HistoryDialog::undoAsked);
    connect(historyClose, &QPushButton::clicked, this, &QDialog::accept);
}

void HistoryDialog::showHistory(const PortfolioCheck &check, const QList<CheckEventRecord> &events,
                                const QList<BankAccount> &banks)
{
    HistoryList->clear();
    // The receipt is not among the events: its line comes from the check's own emissao and is
    // there even when events is empty.
    HistoryList->addItem(QStringLiteral("%1  Recebido").arg(FieldFormat::dateText(check.emissao)));
    for (const CheckEventRecord &event : events) {
        QStringList parts = {FieldFormat::dateText(event.data),
                             CheckEvent::situacao(CheckEvent::Side::Recebido, event.kind)};
        for (const BankAccount &bank : banks) {
            // An event without an account matches no bank, and an account missing from banks
            // simply adds no name to the line.
            if (event.conta && bank.id == event.conta)
                parts << bank.nome;
        }
        if (event.motivo)
            parts << QStringLiteral("%1 %2")
                         .arg(event.motivo)
                         .arg(ReturnReason::textOf(event.motivo));
        if (!event.destino.isEmpty())
            parts << event.destino;
        if (!event.obs.isEmpty())
            parts << event.obs;
        HistoryList->addItem(parts.join(QStringLiteral("  ")));
    }
    // With no events only the receipt line is left, and that one cannot be undone.
    UndoButton->setEnabled(!events.isEmpty());
    open();
}
