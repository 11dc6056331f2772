#pragma once

#include "reportengine/ReportDocument.h"

#include <QPrintPreviewWidget>

// Shows a check page as it will come out, drawn by the painter that prints it.
class CheckPreview : public QPrintPreviewWidget
{
    Q_OBJECT

public:
    explicit CheckPreview(QWidget *parent = nullptr);

    const ReportDocument &document() const { return m_document; }
    void setDocument(const ReportDocument &document);

private:
    ReportDocument m_document;
};
