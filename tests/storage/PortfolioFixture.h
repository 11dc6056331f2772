#pragma once

#include "EngineFixture.h"
#include "ReceivedCheck.h"
#include "TestDataDir.h"
#include "storage/CheckPortfolio.h"
#include "storage/SqlConnection.h"
#include "storage/TableCursor.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

// What the portfolio's suites share: a data folder for each case and, when CTest runs the suite
// on the server (EngineFixture), a schema of its own there, where the portfolio and the cursors
// of the case go.
class PortfolioFixture
{
public:
    using Kind = CheckEvent::Kind;
    using Side = CheckEvent::Side;

    void initTestCase()
    {
        const QString reason = m_engine.start();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
    }
    void init()
    {
        m_dir = std::make_unique<TestDataDir>();
        m_engine.init();
    }
    void cleanup()
    {
        m_engine.cleanup();
        m_dir.reset();
    }

    // The portfolio of side on the engine of the run.
    std::unique_ptr<CheckPortfolio> opened(Side side = Side::Recebido)
    {
        auto portfolio = std::make_unique<CheckPortfolio>(side);
        QString error;
        if (!portfolio->open(TableEngine::make(), m_dir->path(), &error))
            qWarning("%s", qPrintable(error));
        return portfolio;
    }
    // The received checks' data rows kept by the portfolio.
    int dataRows()
    {
        return m_engine
            .sql(QStringLiteral("TblChRecebido.DB"),
                 {QStringLiteral("SELECT count(*) FROM \"TblChRecebido_Dados\"")})
            .value(0)
            .value(0)
            .toInt();
    }
    qint64 add(CheckPortfolio &portfolio, const PortfolioCheck &check)
    {
        qint64 id = 0;
        QString error;
        if (!portfolio.addReceived(check, &id, &error))
            qWarning("%s", qPrintable(error));
        return id;
    }
    // A check kept through the table alone, as its own window keeps it; its id.
    qint64 keptWithoutData()
    {
        TableCursor cursor("TblChRecebido.DB");
        cursor.setDatabaseName(m_dir->path());
        if (!cursor.open() || !cursor.append() || !cursor.setValue("Valor", 75.0) ||
            !cursor.setValue("Banco", "Itaú") || !cursor.post())
            qWarning("the check was not kept");
        QList<PortfolioCheck> checks;
        QString error;
        opened()->checks(&checks, &error);
        return checks.isEmpty() ? 0 : checks.last().id;
    }
    CheckEvent::Last lastOf(CheckPortfolio &portfolio, qint64 id)
    {
        QList<PortfolioCheck> checks;
        QString error;
        portfolio.checks(&checks, &error);
        for (const PortfolioCheck &check : checks) {
            if (check.id == id)
                return check.last;
        }
        return std::nullopt;
    }

    static PortfolioCheck received(const QString &numero, const QString &cmc7 = QString())
    {
        return receivedCheck(numero, cmc7);
    }
    static CheckEventRecord eventOf(Kind kind, QDate date = QDate(2024, 4, 10))
    {
        CheckEventRecord event;
        event.kind = kind;
        event.data = date;
        return event;
    }

    std::unique_ptr<TestDataDir> m_dir;
    EngineFixture m_engine;
};
