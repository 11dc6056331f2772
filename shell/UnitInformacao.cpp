/*
 * Completes the About window laid out by setupUi with the version, the title's font and the label
 * colours, and closes it from BitBtn1.
 */
#include "shell/UnitInformacao.h"

#include "core/Product.h"

#include <QKeyEvent>

TFrmInformacao *FrmInformacao = nullptr;

TFrmInformacao::TFrmInformacao(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setupUi(this);
    // The size given by setupUi becomes both minimum and maximum, so the window cannot be resized.
    setFixedSize(size());
    setWindowTitle(Product::title() + QLatin1Char(' '));
    Label2->setText(QStringLiteral("Versão %1 (Build 1.33)").arg(Product::version()));

    QFont title = Label1->font();
    title.setPixelSize(19);
    Label1->setFont(title);
    for (QLabel *label : {Label1, Label6, Label7}) {
        // Qt::darkRed is maroon, #800000.
        QPalette colour = label->palette();
        colour.setColor(QPalette::WindowText, Qt::darkRed);
        label->setPalette(colour);
    }
    for (QLabel *label : {Label2, Label6, Label7})
        label->adjustSize();

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmInformacao::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject the dialog on Escape; accepting the key and returning keeps it from
    // getting there.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
