#pragma once

#include <QDialog>

class FileField;
class QLabel;
class QPushButton;

// The restore window: a backup file is chosen, its date and record counts are shown, and
// "&Restaurar", once confirmed, puts its three tables in place of the current ones (which are
// first copied to the folder of the backups). Every window and listing then shows the restored
// records; records being typed and not yet saved are discarded.
class TFrmRestauraCopia : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmRestauraCopia(QWidget *parent = nullptr);

    QLabel *Label1;
    FileField *FileField1;
    QLabel *Label2;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FileField1Chosen();
    void BitBtn1Click();
    bool restore(const QString &file, QString *error);
};
