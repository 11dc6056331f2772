#include "UnitInicial.h"

TFrmInicial *FrmInicial = nullptr;

namespace {
const QColor maroon(0x80, 0x00, 0x00);
}

TFrmInicial::TFrmInicial(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setupUi(this);
    // A form's own position is not applied by setupUi.
    move(257, 185);
    setFixedSize(size());

    QPalette background = palette();
    background.setColor(QPalette::Window, maroon);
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
    titleColour.setColor(QPalette::WindowText, maroon);
    Label4->setPalette(titleColour);
}
