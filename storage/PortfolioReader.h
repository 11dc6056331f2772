#pragma once

#include "storage/CheckPortfolio.h"

class TableEngine;
class QSqlQuery;

// The readings of an open portfolio (see CheckPortfolio, which gives them): its checks with their
// last events, one check's history, every event, and the checks as stored. One statement each,
// the same on either engine.
class PortfolioReader
{
public:
    PortfolioReader(TableEngine &engine, const TableDefinition &checks, CheckEvent::Side side);

    bool checks(QList<PortfolioCheck> *checks, QString *error);
    bool history(qint64 check, QList<CheckEventRecord> *events, QString *error);
    bool events(QList<PortfolioEvent> *events, QString *error);
    bool table(QList<FieldDef> *fields, QList<QVariantList> *rows, QString *error);

private:
    bool failed(const QSqlQuery &query, QString *error) const;
    // The join of the received checks' data as d; empty for issued checks.
    QString dataJoin() const;
    bool received() const { return m_side == CheckEvent::Side::Recebido; }

    TableEngine &m_engine;
    const TableDefinition &m_checks;
    CheckEvent::Side m_side;
};
