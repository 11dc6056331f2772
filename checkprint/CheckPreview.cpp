#include "CheckPreview.h"

#include "ReportPainter.h"

CheckPreview::CheckPreview(QWidget *parent) : QPrintPreviewWidget(parent)
{
    setZoomMode(QPrintPreviewWidget::FitInView);
    connect(this, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { ReportPainter::paint(m_document, printer); });
}

void CheckPreview::setDocument(const ReportDocument &document)
{
    m_document = document;
    updatePreview();
}
