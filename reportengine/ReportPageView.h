#pragma once

#include "reportengine/ReportDocument.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPageLayout>

#include <functional>

// The pages of a report one below the other on a grey desk, each drawn from its page model only
// while it is in view. Only a few recently drawn page models are kept.
class ReportPageView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class Zoom
    {
        FitWidth,
        WholePage,
        Percent
    };
    using PageSource = std::function<ReportPage(int)>;

    explicit ReportPageView(QWidget *parent = nullptr);

    // Shows count pages set up as layout says; source gives the page with a number from 0.
    void setPages(const QPageLayout &layout, int count, PageSource source);
    int pageCount() const { return m_count; }
    // The page at the top of the view (the last one once scrolled to the end); -1 without pages.
    int currentPage() const { return m_current; }
    // Scrolls the page with that number to the top of the view.
    void showPage(int index);
    // Percent counts for Zoom::Percent only, where 100 is the paper's real size on the screen.
    void setZoom(Zoom zoom, double percent = 100);
    Zoom zoom() const { return m_zoom; }
    // Screen pixels per millimetre of paper at the zoom in use.
    double scale() const;
    // The page models drawn so far, for telling which pages were laid out.
    int pagesLaidOut() const { return m_laidOut; }

signals:
    void currentPageChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    const ReportPage &page(int index);
    QSizeF paperSize() const;
    double pageStep() const;
    int pageAtTop() const;
    void updateScrollBars();
    void noteCurrentPage();

    QPageLayout m_layout;
    int m_count = 0;
    PageSource m_source;
    Zoom m_zoom = Zoom::FitWidth;
    double m_percent = 100;
    QHash<int, ReportPage> m_kept;
    QList<int> m_keptOrder;
    int m_laidOut = 0;
    int m_current = -1;
};
