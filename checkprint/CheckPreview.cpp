#include "checkprint/CheckPreview.h"

#include "reportengine/ReportPainter.h"

CheckPreview::CheckPreview(QWidget *parent) : QPrintPreviewWidget(parent)
{
    setZoomMode(QPrintPreviewWidget::FitInView);
    // The whole page is always in view: nothing in it for the keyboard, so Tab passes it by.
    setFocusPolicy(Qt::NoFocus);
    for (QWidget *part : findChildren<QWidget *>())
        part->setFocusPolicy(Qt::NoFocus);
    connect(this, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { ReportPainter::paint(m_document, printer); });
}

void CheckPreview::setDocument(const ReportDocument &document)
{
    m_document = document;
    updatePreview();
}
