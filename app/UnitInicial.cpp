#include "app/UnitInicial.h"

TFrmInicial *FrmInicial = nullptr;

TFrmInicial::TFrmInicial(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setupUi(this);
    // A form's own position is not applied by setupUi.
    move(257, 185);
    setFixedSize(size());

    QPalette background = palette();
    // Qt::darkRed is maroon, #800000.
    background.setColor(QPalette::Window, Qt::darkRed);
    setPalette(background);
    // The panel and its labels are drawn in the normal face colour.
    for (QWidget *face : {static_cast<QWidget *>(Panel1), static_cast<QWidget *>(Label4),
                          static_cast<QWidget *>(Label1)}) {
        face->setBackgroundRole(QPalette::Button);
        face->setForegroundRole(QPalette::WindowText);
    }

    QFont title = Label4->font();
    title.setPixelSize(24);
    Label4->setFont(title);
    QPalette titleColour = Label4->palette();
    titleColour.setColor(QPalette::WindowText, Qt::darkRed);
    Label4->setPalette(titleColour);
}
