#pragma once

#include "reportengine/ReportPages.h"

// The pages of a report laid out beforehand, all at once: nothing is left to count.
class DocumentPages : public ReportPages
{
public:
    DocumentPages(const ReportDocument &document, const QString &title)
        : m_document(document), m_title(title)
    {
    }

    QString title() const override { return m_title; }
    QPageLayout pageLayout() const override { return m_document.page; }
    void count(int) override {}
    bool isCounted() const override { return true; }
    int countedRecords() const override { return 0; }
    int recordCount() const override { return 0; }
    int pageCount() const override { return int(m_document.pages.size()); }
    ReportPage page(int index) override { return m_document.pages.at(index); }

private:
    const ReportDocument &m_document;
    const QString m_title;
};
