#pragma once

#include <QDialog>

#include "ui_UnitInformacao.h"

// The About window: fixed texts only.
class TFrmInformacao : public QDialog, public Ui::TFrmInformacao
{
    Q_OBJECT

public:
    explicit TFrmInformacao(QWidget *parent = nullptr);

protected:
    // Only "&Fechar" closes the window: it has no close box, and Escape does nothing.
    void keyPressEvent(QKeyEvent *event) override;
};

extern TFrmInformacao *FrmInformacao;
