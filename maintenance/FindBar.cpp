/*
 * Finds a record by the text one of its fields shows and makes it the cursor's current one.
 * openBar fills the field list from the grid's headers and makes room in the window, and closeBar
 * takes the same room back; their isHidden tests keep the two in balance. Enter and both buttons
 * end in find, which opens the bar when there is nothing to look for yet. Otherwise find searches
 * text fields in SQL through TextSearch, and other fields, or any field during an insert, through
 * RecordSearch over the values read from the table.
 */
#include "maintenance/FindBar.h"

#include "controls/DataGrid.h"
#include "controls/DataGridModel.h"
#include "core/TextMatch.h"
#include "format/RecordSearch.h"
#include "storage/Store.h"
#include "storage/TableCursor.h"
#include "storage/TextSearch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace {

constexpr int Height = 27;
// Room between what stands above the bar and the bar.
constexpr int Gap = 3;
constexpr int Left = 8;
constexpr int Width = 584;

} // namespace

FindBar::FindBar(DataGrid *grid, TableCursor *cursor, int top, QWidget *window)
    : QWidget(window), FindText(new QLineEdit(this)), FindField(new QComboBox(this)),
      FindNext(new QPushButton(QStringLiteral("Próximo"), this)),
      FindPrevious(new QPushButton(QStringLiteral("Anterior"), this)), FindStatus(new QLabel(this)),
      m_grid(grid), m_cursor(cursor), m_top(top)
{
    setObjectName(QStringLiteral("FindBar1"));
    FindText->setObjectName(QStringLiteral("FindText"));
    FindField->setObjectName(QStringLiteral("FindField"));
    FindNext->setObjectName(QStringLiteral("FindNext"));
    FindPrevious->setObjectName(QStringLiteral("FindPrevious"));
    FindStatus->setObjectName(QStringLiteral("FindStatus"));
    setProperty("hint", QStringLiteral("Localizar um registro pelo texto mostrado no campo "
                                       "escolhido (F3 próximo, Shift+F3 anterior, Esc fecha)."));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    auto *caption = new QLabel(QStringLiteral("&Localizar:"), this);
    caption->setBuddy(FindText);
    layout->addWidget(caption);
    layout->addWidget(FindText, 1);
    layout->addWidget(new QLabel(QStringLiteral("em"), this));
    layout->addWidget(FindField);
    layout->addWidget(FindNext);
    layout->addWidget(FindPrevious);
    FindStatus->setMinimumWidth(90);
    QPalette warning = FindStatus->palette();
    warning.setColor(QPalette::WindowText, Qt::darkRed);
    FindStatus->setPalette(warning);
    layout->addWidget(FindStatus);
    setGeometry(Left, top + Gap, Width, Height);
    // The bar starts hidden with no room made for it, which is the state openBar expects.
    hide();

    // Enter finds the next record and goes no further: in a dialog it would also press a button.
    FindText->installEventFilter(this);
    // A push button in a QDialog is auto-default, so Enter elsewhere in the dialog could press it.
    FindNext->setAutoDefault(false);
    FindPrevious->setAutoDefault(false);
    connect(FindText, &QLineEdit::textEdited, FindStatus, &QLabel::clear);
    connect(FindNext, &QPushButton::clicked, this, &FindBar::findNext);
    connect(FindPrevious, &QPushButton::clicked, this, &FindBar::findPrevious);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // With this context Esc closes the bar only while the focus is inside it.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &FindBar::closeBar);
}

// Installed on FindText alone. Key_Return is the main key and Key_Enter the keypad's; other events
// go on to the line edit.
bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            findNext();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::openBar()
{
    const QAbstractItemModel *model = m_grid->model();
    // Without a current cell the column is -1, and the first column is taken instead.
    const QString current =
        model->headerData(std::max(m_grid->currentIndex().column(), 0), Qt::Horizontal).toString();
    // Rebuilt on each opening, also when the bar is already open, so the choice follows the grid's
    // column and no name is listed twice.
    FindField->clear();
    for (int column = 0; column < model->columnCount(); ++column)
        FindField->addItem(model->headerData(column, Qt::Horizontal).toString());
    FindField->setCurrentText(current);
    FindStatus->clear();
    // Room is made only when the bar was closed; a second call would push the widgets down again.
    // isHidden tells this even before the window itself is shown, when isVisible would still be
    // false.
    if (isHidden()) {
        makeRoom(Height);
        show();
    }
    FindText->setFocus();
    FindText->selectAll();
}

void FindBar::closeBar()
{
    if (isHidden())
        return;
    // Asked before hide(), because hiding makes Qt move the focus off the bar's widgets.
    const bool hadFocus = isAncestorOf(focusWidget());
    hide();
    makeRoom(-Height);
    if (hadFocus)
        m_grid->setFocus();
}

// Moves the window's direct children at or below m_top; a negative height undoes an earlier call.
// A widget at m_top + 5 goes to m_top + 32 for a height of 27 and, still being below the line,
// comes back to m_top + 5.
void FindBar::makeRoom(int height)
{
    QWidget *window = parentWidget();
    for (QWidget *sibling : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (sibling != this && sibling->y() >= m_top)
            sibling->move(sibling->x(), sibling->y() + height);
    }
    window->resize(window->width(), window->height() + height);
}

void FindBar::findNext()
{
    find(true);
}

void FindBar::findPrevious()
{
    find(false);
}

void FindBar::find(bool next)
{
    // A closed bar is only opened, even if it still holds a text: the first F3 shows the old text
    // selected, the next one searches for it.
    if (isHidden() || FindText->text().trimmed().isEmpty()) {
        openBar();
        return;
    }
    FindStatus->clear();
    // The list holds header texts, so a column can be searched only if its header is also a field
    // name of the cursor.
    const int field = m_cursor->fieldIndex(FindField->currentText());
    if (field < 0 || !m_cursor->isActive())
        return;
    const FieldDef &def = m_cursor->field(field);
    // A record being inserted is no row of the table from which the SQL search could start, so
    // text fields then take the second way too.
    const bool inserting = m_cursor->state() == TableCursor::Insert;
    // A text field is matched in SQL, from the current record on: only the id found is read.
    if ((def.type == FieldDef::Type::String || def.type == FieldDef::Type::Memo) && !inserting) {
        TextSearch search(Store::current().withFolder(m_cursor->databaseName()),
                          *m_cursor->definition());
        const qint64 id = search.find(
            def.name, TextMatch::folded(FindText->text().trimmed()), m_cursor->currentId(),
            next ? TextSearch::Direction::Next : TextSearch::Direction::Previous);
        // A negative id means no match or a failed search; the error text, when there is one, is
        // shown in place of the usual message.
        if (id < 0 || !m_cursor->moveToId(id))
            FindStatus->setText(search.error().isEmpty() ? QStringLiteral("não encontrado")
                                                         : search.error());
        return;
    }
    const QVariantList values = m_cursor->fieldValues(def.name);
    // A record being inserted is not in the table yet: the records from its place on come one
    // position later in the cursor than in the table.
    const int current = m_cursor->recNo();
    // With a new record at position 2, table record 2 stands at cursor position 3. Going forward,
    // from = 1 makes table record 2 the first one tried; going back, from = 2 already starts at
    // record 1.
    const int from = inserting && next ? current - 1 : current;
    const int found = RecordSearch::find(def, values, FindText->text(), from,
                                         next ? RecordSearch::Direction::Next
                                              : RecordSearch::Direction::Previous);
    if (found < 0) {
        FindStatus->setText(QStringLiteral("não encontrado"));
        return;
    }
    // Turns the table position back into a cursor position: with the new record at 2, a match at 2
    // becomes 3 and one at 1 stays 1.
    m_cursor->moveTo(inserting && found >= current ? found + 1 : found);
}
