#pragma once

#include "AgendaFixture.h"
#include "storage/CheckPortfolio.h"
#include "storage/DatabaseDirectory.h"

#include <QtTest>

// Gives the check with this Codigo the events in order, as the portfolio window would, each a day
// apart from the day before yesterday; a return for reason 11. Fails the test when the portfolio
// refuses one.
namespace CheckHistory {

inline void happened(CheckEvent::Side side, int codigo, const QList<CheckEvent::Kind> &kinds)
{
    CheckPortfolio portfolio(side);
    QString error;
    QVERIFY2(portfolio.open(DatabaseDirectory::path(), &error), qPrintable(error));
    QList<PortfolioCheck> checks;
    QVERIFY2(portfolio.checks(&checks, &error), qPrintable(error));
    qint64 id = 0;
    for (const PortfolioCheck &check : checks) {
        if (check.codigo.toInt() == codigo)
            id = check.id;
    }
    QVERIFY(id);
    int offset = -2;
    for (CheckEvent::Kind kind : kinds) {
        CheckEventRecord event;
        event.kind = kind;
        event.data = AgendaFixture::day(offset++);
        event.motivo = kind == CheckEvent::Kind::Devolvido ? 11 : 0;
        QVERIFY2(portfolio.record({id}, event, &error), qPrintable(error));
    }
}

} // namespace CheckHistory
