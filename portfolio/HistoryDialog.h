#pragma once

#include "storage/CheckPortfolio.h"

#include <QDialog>

class QListWidget;
class QPushButton;

// Every event of one received check, one line each after the day it was received, with the undo
// of the last one.
class HistoryDialog : public QDialog
{
    Q_OBJECT

public:
    explicit HistoryDialog(QWidget *parent = nullptr);
    // Lists the events of check, naming the accounts of banks, and opens the dialog.
    void showHistory(const PortfolioCheck &check, const QList<CheckEventRecord> &events,
                     const QList<BankAccount> &banks);

    QListWidget *HistoryList;
    QPushButton *UndoButton;

signals:
    // The user asked to undo the last event; the dialog stays open until the window accepts it.
    void undoAsked();
};
