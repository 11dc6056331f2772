#pragma once

#include "agenda/CheckAgenda.h"
#include "format/CsvWriter.h"

#include <QDialog>

#include <optional>

class FileField;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

// The export window: one table (the checks with what the portfolio knows of them), the checks of
// a period and filters of the agenda, or every event of the checks' histories, written to a CSV
// file that a spreadsheet opens, with a progress bar while the records are written.
class TFrmExporta : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmExporta(QWidget *parent = nullptr);

    // The period and filters the agenda is exported with. Until they are given, the agenda is
    // exported as its window first opens on the day of the export.
    void setAgendaFilter(const CheckAgenda::Filter &filter);

    QLabel *Label1;
    QComboBox *ComboBox1;
    QLabel *Label2;
    FileField *FileField1;
    QProgressBar *ProgressBar1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

private:
    void ComboBox1Change();
    void BitBtn1Click();
    bool exportTable(const QString &tableName, const QString &file, int *rows, QString *error);
    bool exportAgenda(const QString &file, int *rows, QString *error);
    bool exportHistory(const QString &file, int *rows, QString *error);
    bool writeRows(const QString &file, const QList<FieldDef> &fields, int rows,
                   const CsvWriter::Value &value, QString *error);

    std::optional<CheckAgenda::Filter> m_agendaFilter;
};
