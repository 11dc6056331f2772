/*
 * Seeds the test's data directory with banks and received checks, and opens the portfolio window
 * on a fixed day for the suites derived from it. A test writes its records first and then calls
 * shown(), so that the grid comes up with them. Checks go in through CheckPortfolio, banks
 * straight into their table. select() then marks rows by their position in the grid, ready for a
 * button to act on.
 */
#pragma once

#include "DataFixture.h"
#include "portfolio/UnitCarteira.h"
#include "storage/CheckPortfolio.h"
#include "storage/TableCursor.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <QtTest>

#include <memory>

// Base of the suites of the portfolio window: the window on a day of its own, over two banks and
// three received checks kept through the portfolio.
class PortfolioWindowFixture : public DataFixture
{
protected:
    static inline const QDate Today{2024, 4, 10};

    static void addBank(const QString &dir, int codigo, const QString &nome)
    {
        TableCursor cursor("TblBanco.DB");
        cursor.setDatabaseName(dir);
        QVERIFY(cursor.open());
        QVERIFY(cursor.append());
        QVERIFY(cursor.setValue("Codigo", codigo));
        QVERIFY(cursor.setValue("Nome", nome));
        QVERIFY(cursor.post());
    }

    static void addReceived(const QString &dir, const QString &numero, const QString &emitente,
                            double valor, const QDate &bomPara)
    {
        CheckPortfolio portfolio(CheckEvent::Side::Recebido);
        QString error;
        QVERIFY2(portfolio.open(dir, &error), qPrintable(error));
        PortfolioCheck check;
        // The number read as an integer, so "000101" gives 101; the text with its zeros goes into
        // data below.
        check.codigo = numero.toInt();
        check.banco = "Itaú";
        check.agencia = "0910";
        check.conta = "123456";
        check.emissao = QDate(2024, 3, 1);
        check.bomPara = bomPara;
        check.valor = valor;
        check.data = {emitente, "", "(11) 9999-0000", numero, "341", ""};
        qint64 id = 0;
        QVERIFY2(portfolio.addReceived(check, &id, &error), qPrintable(error));
    }

    std::unique_ptr<TFrmCarteira> shown()
    {
        auto window = std::make_unique<TFrmCarteira>();
        // Set before show(), so the window comes up on the fixed day and not on the machine's.
        window->setToday(Today);
        window->show();
        return window;
    }

    void fill()
    {
        addBank(m_dir->path(), 1, "Banco do Brasil");
        addBank(m_dir->path(), 341, "Itaú");
        addReceived(m_dir->path(), "000101", "Maria da Conceição", 150.25, QDate(2024, 4, 5));
        addReceived(m_dir->path(), "000102", "José Pereira", 99.75, QDate(2024, 4, 20));
        addReceived(m_dir->path(), "000103", "Maria Souza", 1000, QDate(2024, 6, 1));
    }

    void select(QTableView *grid, const QList<int> &rows)
    {
        // The loop adds to the selection, so what was selected before has to go first.
        grid->clearSelection();
        for (int row : rows)
            grid->selectionModel()->select(grid->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};
