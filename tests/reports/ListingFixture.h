#pragma once

#include "EngineFixture.h"
#include "ListingReports.h"
#include "TestDataDir.h"
#include "platform/Application.h"
#include "reportengine/ReportDocument.h"
#include "storage/TableCursor.h"

#include <QObject>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

// One typographic point in millimetres.
inline constexpr double Point = 25.4 / 72;
// The page inside its 10 mm margins and the band heights of the listings.
inline constexpr double PageHeight = 279.4 - 20;
inline constexpr double TitleHeight = 45.24;
inline constexpr double HeaderHeight = 6.35;
inline constexpr double DetailHeight = 6.35;
inline constexpr double FirstDetailTop = TitleHeight + HeaderHeight;

inline QString tableOf(const QString &report)
{
    if (report == "Banco")
        return "TblBanco.DB";
    return report == "ChEmitido" ? "TblChEmitido.db" : "TblChRecebido.DB";
}

// Writes count records, the n-th named "Banco n" (the bank's Nome or the check's Banco).
inline void addRecords(const QString &report, int count, double valor = 10)
{
    TableCursor table(tableOf(report));
    QVERIFY(table.open());
    const bool bank = report == "Banco";
    for (int i = 1; i <= count; ++i) {
        QVERIFY(table.append());
        QVERIFY(table.setValue("Codigo", i));
        QVERIFY(table.setValue(bank ? "Nome" : "Banco", QString("Banco %1").arg(i)));
        if (!bank)
            QVERIFY(table.setValue("Valor", valor));
        QVERIFY(table.post());
    }
}

inline QList<ReportItem> textItems(const ReportPage &page, const QString &text)
{
    QList<ReportItem> found;
    for (const ReportItem &item : page.items) {
        if (item.kind == ReportItem::Kind::Text && item.text == text)
            found << item;
    }
    return found;
}

inline ReportItem textItem(const ReportPage &page, const QString &text)
{
    const QList<ReportItem> found = textItems(page, text);
    return found.size() == 1 ? found.first() : ReportItem();
}

// The item showing text whose box starts at top (a detail value and a total may read alike).
inline ReportItem itemAt(const ReportPage &page, const QString &text, double top)
{
    for (const ReportItem &item : textItems(page, text)) {
        if (qAbs(item.rect.top() - top) < 1e-6)
            return item;
    }
    return ReportItem();
}

inline QList<double> detailTops(const ReportPage &page)
{
    static const QRegularExpression record("^Banco \\d+$");
    QList<double> tops;
    for (const ReportItem &item : page.items) {
        if (record.match(item.text).hasMatch())
            tops << item.rect.top();
    }
    return tops;
}

inline bool near(double actual, double expected, double tolerance = 1e-6)
{
    return qAbs(actual - expected) <= tolerance;
}

#define COMPARE_MM(actual, expected)                                                               \
    QVERIFY2(near(actual, expected), qPrintable(QString("%1 is %2, expected %3")                   \
                                                    .arg(#actual)                                  \
                                                    .arg(actual, 0, 'f', 4)                        \
                                                    .arg(expected, 0, 'f', 4)))

// Base of the listing suites, on the engine CTest chooses: each test function gets its own data
// directory with the three empty tables, and every box shown is recorded instead.
class ListingFixture : public QObject
{
    Q_OBJECT

protected:
    EngineFixture m_engine;
    std::unique_ptr<TestDataDir> m_dir;
    QStringList m_boxes;

private slots:
    void initTestCase()
    {
        const QString unavailable = m_engine.start();
        if (!unavailable.isEmpty())
            QSKIP(qPrintable(unavailable));
        Application::instance()->setBoxHandler(
            [this](Application::Box, const QString &text) { m_boxes << text; });
    }

    void init()
    {
        m_dir = std::make_unique<TestDataDir>();
        m_engine.init();
        m_boxes.clear();
    }

    void cleanup()
    {
        m_engine.cleanup();
        m_dir.reset();
    }
};
