/*
 * Shows the manual's pages, read from the program's resources, beside an index and below a search
 * line. The list in pages() sets both the order of the index rows and the order in which a search
 * goes from page to page. Index clicks, links and searches all change the browser's source, and
 * Browser1SourceChanged then brings the index row into step. pageFor needs no help window: it
 * turns a window into a page name that showPage can open.
 */
#include "shell/UnitAjuda.h"

#include "core/Product.h"
#include "platform/Application.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// The browser wants a resource as a qrc URL, while QFile in htmlOf wants the same resource as a
// path starting with a colon.
QUrl urlOf(const QString &page)
{
    return QUrl(QStringLiteral("qrc:/help/") + page);
}

// A page that cannot be opened gives an empty string, so its title is empty and a search finds
// nothing in it.
QString htmlOf(const QString &page)
{
    QFile file(QStringLiteral(":/help/") + page);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The text between the page's title tags, read without laying out the whole page, as the index
// lists every page when the window is made.
QString titleOf(const QString &page)
{
    const QString html = htmlOf(page);
    const QString open = QStringLiteral("<title>");
    const qsizetype start = html.indexOf(open, 0, Qt::CaseInsensitive);
    const qsizetype end = html.indexOf(QStringLiteral("</title>"), start, Qt::CaseInsensitive);
    if (start < 0 || end < 0)
        return QString();
    // With the opening tag at 0 and the closing one at 13, the 7 characters of the opening tag are
    // skipped and mid(7, 6) takes the text between.
    return html.mid(start + open.size(), end - start - open.size()).trimmed();
}

} // namespace

TFrmAjuda::TFrmAjuda(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmAjuda"));
    setWindowTitle(Product::caption(QStringLiteral("Ajuda")));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowModality(Qt::ApplicationModal);
    resize(820, 540);

    ListBox1 = new QListWidget;
    ListBox1->setProperty("hint", QStringLiteral("Índice da ajuda: escolha um assunto."));
    for (const QString &page : pages()) {
        // Row n of the index is page n of pages(), which Browser1SourceChanged relies on. The file
        // name goes along as item data for ListBox1Click.
        auto *item = new QListWidgetItem(titleOf(page), ListBox1);
        item->setData(Qt::UserRole, page);
    }
    Browser1 = new QTextBrowser;
    Browser1->setOpenLinks(true);
    Browser1->setProperty("hint", QStringLiteral("Texto da ajuda. Ctrl+F procura uma palavra."));
    auto *splitter = new QSplitter;
    splitter->addWidget(ListBox1);
    splitter->addWidget(Browser1);
    // Only the browser stretches, so widening the window leaves the index at its width.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({250, 570});

    Edit1 = new QLineEdit;
    Edit1->setPlaceholderText(QStringLiteral("Procurar (Ctrl+F); Enter vai à próxima ocorrência"));
    Edit1->setProperty("hint", QStringLiteral("Palavra a procurar em todas as páginas da ajuda."));
    Edit1->setClearButtonEnabled(true);
    Label1 = new QLabel;
    auto *search = new QHBoxLayout;
    search->addWidget(Edit1, 1);
    search->addWidget(Label1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(splitter, 1);

    connect(ListBox1, &QListWidget::itemClicked, this, &TFrmAjuda::ListBox1Click);
    connect(ListBox1, &QListWidget::itemActivated, this, &TFrmAjuda::ListBox1Click);
    connect(Browser1, &QTextBrowser::sourceChanged, this, &TFrmAjuda::Browser1SourceChanged);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFrmAjuda::Edit1ReturnPressed);
    // The "não encontrado" note was about the former text, so it goes at the first edit.
    connect(Edit1, &QLineEdit::textEdited, Label1, &QLabel::clear);
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this,
            &TFrmAjuda::startSearch);
    connect(new QShortcut(QKeySequence::FindNext, this), &QShortcut::activated, this,
            &TFrmAjuda::Edit1ReturnPressed);
}

const QStringList &TFrmAjuda::pages()
{
    static const QStringList list = {
        QStringLiteral("indice.html"),
        QStringLiteral("principal.html"),
        QStringLiteral("bancos.html"),
        QStringLiteral("cheques-emitidos.html"),
        QStringLiteral("cheques-recebidos.html"),
        QStringLiteral("extenso.html"),
        QStringLiteral("listagens.html"),
        QStringLiteral("impressao-cheque.html"),
        QStringLiteral("agenda.html"),
        QStringLiteral("empresa.html"),
        QStringLiteral("copias.html"),
        QStringLiteral("exportar.html"),
        QStringLiteral("dados.html"),
    };
    return list;
}

QString TFrmAjuda::pageFor(const QWidget *window)
{
    // Windows are known by their captions, which are fixed texts.
    static const QHash<QString, QString> byCaption = {
        {Product::caption(QStringLiteral("Manutenção de Bancos")), QStringLiteral("bancos.html")},
        {Product::caption(QStringLiteral("Manutenção de Cheques Emitidos")),
         QStringLiteral("cheques-emitidos.html")},
        {Product::caption(QStringLiteral("Manutenção de Cheque Recebido")),
         QStringLiteral("cheques-recebidos.html")},
        {Product::caption(QStringLiteral("Agenda de Cheques")), QStringLiteral("agenda.html")},
        {Product::caption(QStringLiteral("Impressão de Cheque")),
         QStringLiteral("impressao-cheque.html")},
        {Product::caption(QStringLiteral("Empresa")), QStringLiteral("empresa.html")},
        {Product::caption(QStringLiteral("Cópia de Segurança")), QStringLiteral("copias.html")},
        {Product::caption(QStringLiteral("Restaurar Cópia")), QStringLiteral("copias.html")},
        {Product::caption(QStringLiteral("Exportar para Planilha")),
         QStringLiteral("exportar.html")},
        // The listings' preview is captioned with the report title.
        {Product::title(), QStringLiteral("listagens.html")},
    };
    // F1 in the help window itself shows the manual's first page.
    if (qobject_cast<const TFrmAjuda *>(window))
        return pages().first();
    // A box or dialog of a window tells about that window; a message box carries the program's
    // title, which is no window's own.
    for (const QWidget *w = window; w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        // The main window is recognised by identity, before captions are looked at.
        if (w == Application::instance()->mainForm())
            return QStringLiteral("principal.html");
        // An empty page, from a message box or an unlisted caption, sends the loop on to the
        // parent's window. A message box whose parent is the company window thus ends at
        // empresa.html.
        const QString page =
            qobject_cast<const QMessageBox *>(w) ? QString() : byCaption.value(w->windowTitle());
        if (!page.isEmpty())
            return page;
    }
    return pages().first();
}

void TFrmAjuda::showPage(const QString &page)
{
    Browser1->setSource(urlOf(page));
    Browser1->setFocus();
    show();
    raise();
    activateWindow();
}

QString TFrmAjuda::currentPage() const
{
    // Just the file name, without the path, so that it can be looked up in pages().
    return Browser1->source().fileName();
}

void TFrmAjuda::ListBox1Click()
{
    if (QListWidgetItem *item = ListBox1->currentItem())
        Browser1->setSource(urlOf(item->data(Qt::UserRole).toString()));
}

void TFrmAjuda::Browser1SourceChanged(const QUrl &source)
{
    // Told before source() has changed.
    const int index = pages().indexOf(source.fileName());
    // Setting the row does not emit itemClicked or itemActivated, so this does not lead back into
    // ListBox1Click. A page outside pages() leaves the row where it was.
    if (index >= 0 && ListBox1->currentRow() != index)
        ListBox1->setCurrentRow(index);
}

void TFrmAjuda::startSearch()
{
    Edit1->setFocus();
    Edit1->selectAll();
}

void TFrmAjuda::Edit1ReturnPressed()
{
    // The next place after the cursor in this page, else the first in the pages that follow,
    // coming round to the start of this page last.
    const QString text = Edit1->text();
    Label1->clear();
    // A successful find moves the browser's cursor to the match, so the next Enter goes on from
    // there.
    if (text.isEmpty() || Browser1->find(text))
        return;
    const int current = pages().indexOf(currentPage());
    // With 13 pages and the current one at index 11, the steps visit 12, 0, 1 and so on, and step
    // 13 is page 11 again, now searched from its top. A page that is not listed has index -1, so
    // step 1 starts at page 0.
    for (int step = 1; step <= pages().size(); ++step) {
        const QString page = pages().at((current + step) % pages().size());
        // Each page is tried in a document of its own, so the browser leaves its page only for one
        // that has a match.
        QTextDocument document;
        document.setHtml(htmlOf(page));
        if (document.find(text).isNull())
            continue;
        Browser1->setSource(urlOf(page));
        // The find below starts at the cursor, which may still stand past the match when the page
        // found is the one already shown.
        Browser1->moveCursor(QTextCursor::Start);
        Browser1->find(text);
        return;
    }
    Label1->setText(QStringLiteral("não encontrado"));
}
