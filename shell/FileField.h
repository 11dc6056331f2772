#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

// A file name box with a "Procurar…" button beside it that opens the system's file dialog, for
// a file to be written, one to be read, or a folder.
class FileField : public QWidget
{
    Q_OBJECT

public:
    enum class Mode
    {
        Save,
        Open,
        Folder
    };
    FileField(Mode mode, const QString &filter, QWidget *parent = nullptr);

    QString fileName() const;
    void setFileName(const QString &file);

    QLineEdit *Edit1;
    QPushButton *BitBtn1;

signals:
    // The name was typed (when the box is left) or chosen in the file dialog.
    void fileChosen();

private:
    void BitBtn1Click();

    Mode m_mode;
    QString m_filter;
};
