#pragma once

#include <QDialog>

class FileField;
class QLabel;
class QPushButton;

// The backup window: where to write a backup of the three tables (by default a new file in the
// folder "Cópias de Segurança" of the database directory; a pen drive is the better place), and
// "&Gravar" writes it.
class TFrmCopiaSeguranca : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmCopiaSeguranca(QWidget *parent = nullptr);

    QLabel *Label1;
    FileField *FileField1;
    QLabel *Label2;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BitBtn1Click();
};
