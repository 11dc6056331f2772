#pragma once

#include "AgendaFixture.h"
#include "agenda/AgendaModel.h"
#include "agenda/DateBox.h"
#include "agenda/UnitAgenda.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

// The agenda window as the suites drive it: shown on the fixed day the agenda fixture takes as
// today, its boxes at hand, its lines read back as texts, a check line found and double-clicked.
namespace AgendaWindow {

// Every line of the grid, its non-empty texts joined by "|".
inline QStringList lines(const TFrmAgenda &window)
{
    QStringList result;
    const QAbstractItemModel *model = window.AgendaGrid->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList texts;
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString text = model->index(r, c).data().toString();
            if (!text.isEmpty())
                texts << text;
        }
        result << texts.join('|');
    }
    return result;
}

// The Codigo of every check line, in order.
inline QString checkCodes(const TFrmAgenda &window)
{
    QStringList codes;
    for (int r = 0; r < window.model()->rowCount(); ++r) {
        if (window.model()->row(r).type == AgendaRow::Type::Check)
            codes << window.model()->row(r).text(window.agenda(), AgendaRow::Codigo);
    }
    return codes.join(',');
}

inline int rowOfCode(const TFrmAgenda &window, const QString &code)
{
    for (int r = 0; r < window.model()->rowCount(); ++r) {
        const AgendaRow &row = window.model()->row(r);
        if (row.type == AgendaRow::Type::Check &&
            row.text(window.agenda(), AgendaRow::Codigo) == code)
            return r;
    }
    return -1;
}

inline void doubleClickRow(TFrmAgenda *window, int row)
{
    QTableView *grid = window->AgendaGrid;
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// The agenda window shown on the fixture's today.
inline std::unique_ptr<TFrmAgenda> shownAgenda()
{
    auto window = std::make_unique<TFrmAgenda>();
    window->setToday(AgendaFixture::today());
    window->show();
    return window;
}

inline const QString R = QStringLiteral("R$\u00a0");

} // namespace AgendaWindow
