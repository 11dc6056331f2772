/*
 * Keeps a file name in an edit box, shown with the platform's separators and handed out with
 * forward slashes. Typing and browsing both end in fileChosen().
 */
#include "shell/FileField.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

FileField::FileField(Mode mode, const QString &filter, QWidget *parent)
    : QWidget(parent), m_mode(mode), m_filter(filter)
{
    Edit1 = new QLineEdit(this);
    BitBtn1 = new QPushButton(QStringLiteral("&Procurar…"), this);
    BitBtn1->setProperty("hint", QStringLiteral("Escolher o arquivo numa pasta."));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Edit1, 1);
    layout->addWidget(BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &FileField::BitBtn1Click);
    connect(Edit1, &QLineEdit::editingFinished, this, &FileField::fileChosen);
}

QString FileField::fileName() const
{
    return QDir::fromNativeSeparators(Edit1->text().trimmed());
}

void FileField::setFileName(const QString &file)
{
    Edit1->setText(QDir::toNativeSeparators(file));
}

void FileField::BitBtn1Click()
{
    // The current name is where the dialog starts. Folder mode does not use the filter.
    const QString file =
        m_mode == Mode::Save
            ? QFileDialog::getSaveFileName(window(), QString(), fileName(), m_filter)
        : m_mode == Mode::Open
            ? QFileDialog::getOpenFileName(window(), QString(), fileName(), m_filter)
            : QFileDialog::getExistingDirectory(window(), QString(), fileName());
    // A cancelled dialog returns an empty name, so the old one stays and no signal is sent.
    if (file.isEmpty())
        return;
    // Setting the text from code does not emit editingFinished, so fileChosen() is emitted
    // explicitly afterwards.
    setFileName(file);
    emit fileChosen();
}
