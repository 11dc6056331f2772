#pragma once

#include "ui_MaintenanceFrame.h"

#include <QDialog>

class DataSource;
class FindBar;
class TableCursor;

// The frame shared by the list-and-edit windows: a title panel, a notebook with the list page
// ("Lista", the grid) and the edit page ("Editar/Cadastrar", filled by each window), the buttons
// "&Cadastrar", "&Excluir" and "&Gravar", and the record navigator, all on one table cursor.
// The window is shown modally and closing it only hides it, so its page, its current record and
// a record still being edited are all there the next time it is shown.
//
// Ctrl+Tab and Ctrl+PgDown show the next page, Ctrl+Shift+Tab and Ctrl+PgUp the previous one,
// from anywhere in the window. Before a page is left, by these keys or by a click on its tab, the
// text typed into its boxes is written; a box that refuses its text keeps the page and the focus.
// A page shown this way gets the focus in its first control.
class MaintenanceFrame : public QDialog, protected Ui::MaintenanceFrame
{
    Q_OBJECT

public:
    // The window's table cursor.
    TableCursor *Table1;
    // Opened with Ctrl+F above the buttons; F3 and Shift+F3 find the next and previous record.
    FindBar *FindBar1;

protected:
    MaintenanceFrame(const QString &caption, const QString &title, const QString &tableName,
                     QWidget *parent);

    // Once the window has filled the edit page: binds its data-aware boxes to DataSource1 and puts
    // the frame's buttons after the notebook in the tab order.
    void setUpEditPage();
    // Escape does not close the window: only its close box and system menu do.
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    DataSource *DataSource1;

private:
    bool showPage(int index);
    void stepPage(int step);

    QWidget *m_firstBox = nullptr;
};
