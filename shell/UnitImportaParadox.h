#pragma once

#include "paradox/ParadoxTable.h"

#include <QDialog>

class FileField;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The window that brings in the tables of the earlier program: a folder is chosen, the Paradox
// tables found in it are listed with their fields checked, their record counts and any problem,
// and "&Importar", once confirmed, puts their records in our tables, in place of the current
// records or after them. The Paradox files are only read.
class TFrmImportaParadox : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmImportaParadox(QWidget *parent = nullptr);

    // Chooses folder and lists its tables, as when the user picks it.
    void setFolder(const QString &folder);
    // Asks whether to import the earlier program's tables of folder, saying where the tables of
    // the program now live, and shows the window on that folder when the user agrees.
    static void offerImport(const QString &folder, QWidget *parent);

    QLabel *Label1;
    FileField *FileField1;
    QPlainTextEdit *Memo1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

private:
    void FileField1Chosen();
    void BitBtn1Click();
    bool import(QString *error);

    QList<ParadoxTable> m_tables;
};
