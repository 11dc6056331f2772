#include "platform/Application.h"

#include "platform/QtTranslations.h"
#include "platform/ScreenFit.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QFont>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTranslator>
#include <QWidget>

namespace {

// Room beside a caption in the window manager's title bar, for the window's icon and buttons.
constexpr int TitleBarButtonsWidth = 120;

// The widest Qt makes a message box on a screen of this width, whatever its text asks for.
int widestBox(int screenWidth)
{
    return screenWidth <= 1024 ? screenWidth : qMin(screenWidth - 480, 1000);
}

// Qt's message box wraps every text wider than about half the screen, and is as narrow as its
// text allows. The system's messages are written as whole lines, and the caption, drawn by the
// window manager in bold, must not be cut either: the text is given room for both. Only a line
// wider than two thirds of the screen (a long error text) is still wrapped, and never wider
// than the box can become beside its icon, or the end of each line would be hidden.
void fitToText(QMessageBox &box)
{
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    const QFontMetrics textMetrics(label->font());
    int widest = 0;
    for (const QString &line : box.text().split(QLatin1Char('\n')))
        widest = qMax(widest, textMetrics.horizontalAdvance(line));
    QFont captionFont = box.font();
    captionFont.setBold(true);
    const int caption =
        QFontMetrics(captionFont).horizontalAdvance(box.windowTitle()) + TitleBarButtonsWidth;
    const QScreen *screen = box.screen();
    if (!screen || !box.layout()) {
        label->setMinimumWidth(qMax(widest + 1, caption));
        return;
    }
    const int screenWidth = screen->availableGeometry().width();
    const int besideLabel = box.layout()->minimumSize().width() - label->minimumSizeHint().width();
    const int roomForLabel = widestBox(screenWidth) - besideLabel;
    label->setMinimumWidth(
        qMin(qMax(qMin(widest + 1, screenWidth * 2 / 3), caption), roomForLabel));
}

} // namespace

Application *Application::instance()
{
    static Application *application = new Application();
    return application;
}

Application::Application()
{
    QCoreApplication::instance()->installEventFilter(this);
    QCoreApplication::instance()->installEventFilter(new ScreenFit(this));
    // The windows are drawn in MS Sans Serif; Liberation Sans has the closest metrics elsewhere.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

Application::~Application() = default;

void Application::initialize()
{
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (!m_translator) {
        m_translator = new QTranslator(this);
        if (QtTranslations::load(m_translator, QtTranslations::directories()))
            QCoreApplication::installTranslator(m_translator);
    }
}

void Application::setTitle(const QString &title)
{
    // Not Qt's application display name: Qt would append it to every window's caption.
    m_title = title;
}

void Application::setBoxHandler(BoxHandler handler)
{
    m_boxHandler = std::move(handler);
}

void Application::setQuestionHandler(QuestionHandler handler)
{
    m_questionHandler = std::move(handler);
}

bool Application::askQuestion(const QString &text, Default answer)
{
    if (m_questionHandler)
        return m_questionHandler(text);
    QMessageBox question(QMessageBox::Question, m_title, text, QMessageBox::Yes | QMessageBox::No,
                         QApplication::activeWindow());
    question.setDefaultButton(answer == Default::No ? QMessageBox::No : QMessageBox::Yes);
    fitToText(question);
    return question.exec() == QMessageBox::Yes;
}

void Application::setChoiceHandler(ChoiceHandler handler)
{
    m_choiceHandler = std::move(handler);
}

int Application::askChoice(const QString &text, const QStringList &choices)
{
    if (m_choiceHandler)
        return m_choiceHandler(text, choices);
    QMessageBox question(QMessageBox::Question, m_title, text, QMessageBox::NoButton,
                         QApplication::activeWindow());
    QList<QAbstractButton *> buttons;
    for (const QString &choice : choices)
        buttons << question.addButton(choice, QMessageBox::ActionRole);
    question.setDefaultButton(qobject_cast<QPushButton *>(buttons.value(0)));
    question.setEscapeButton(buttons.value(buttons.size() - 1));
    fitToText(question);
    question.exec();
    const int chosen = buttons.indexOf(question.clickedButton());
    return chosen >= 0 ? chosen : choices.size() - 1;
}

void Application::setPasswordHandler(PasswordHandler handler)
{
    m_passwordHandler = std::move(handler);
}

std::optional<QString> Application::askPassword(const QString &text)
{
    if (m_passwordHandler)
        return m_passwordHandler(text);
    bool given = false;
    const QString password = QInputDialog::getText(QApplication::activeWindow(), m_title, text,
                                                   QLineEdit::Password, QString(), &given);
    return given ? std::optional(password) : std::nullopt;
}

void Application::showError(const QString &text)
{
    if (m_errorsOnScreen.contains(text) || m_pendingErrors.contains(text))
        return;
    m_pendingErrors << text;
    if (QThread::currentThread()->loopLevel() == 0)
        showPendingErrors();
    else if (m_pendingErrors.size() == 1)
        QMetaObject::invokeMethod(this, &Application::showPendingErrors, Qt::QueuedConnection);
}

void Application::showPendingErrors()
{
    if (m_pendingErrors.isEmpty() || !m_errorsOnScreen.isEmpty())
        return;
    m_errorsOnScreen.swap(m_pendingErrors);
    showBox(Box::Error, m_errorsOnScreen.join(QStringLiteral("\n\n")));
    m_errorsOnScreen.clear();
    // Errors met while the box was open come next, in a box of their own.
    if (!m_pendingErrors.isEmpty())
        QMetaObject::invokeMethod(this, &Application::showPendingErrors, Qt::QueuedConnection);
}

void Application::showMessage(const QString &text)
{
    showBox(Box::Message, text);
}

void Application::showBox(Box box, const QString &text)
{
    if (m_boxHandler) {
        m_boxHandler(box, text);
        return;
    }
    // The system separates the lines of its messages with carriage returns.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox message(box == Box::Error ? QMessageBox::Critical : QMessageBox::NoIcon, m_title,
                        shown, QMessageBox::Ok, QApplication::activeWindow());
    fitToText(message);
    message.exec();
}

void Application::adopt(QObject *form, std::function<void()> clearReference)
{
    m_forms.append(form);
    m_clearReferences.append(std::move(clearReference));
    if (!m_mainForm && form->isWidgetType())
        m_mainForm = static_cast<QWidget *>(form);
    emit formCreated(form);
}

void Application::destroyForms()
{
    while (!m_forms.isEmpty()) {
        delete m_forms.takeLast();
        m_clearReferences.takeLast()();
    }
}

void Application::setHint(const QString &rawHint)
{
    const qsizetype bar = rawHint.indexOf(QLatin1Char('|'));
    const QString hint = bar < 0 ? rawHint : rawHint.mid(bar + 1);
    if (hint == m_hint)
        return;
    m_hint = hint;
    emit hintChanged(m_hint);
}

void Application::menuHovered(QAction *action)
{
    setHint(action->property("hint").toString());
}

void Application::pointerMovedTo(QWidget *widget)
{
    m_underPointer = widget;
    QString hint;
    for (QWidget *w = widget; w && hint.isEmpty(); w = w->isWindow() ? nullptr : w->parentWidget())
        hint = w->property("hint").toString();
    setHint(hint);
}

bool Application::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        // The windows show no tooltips, not even those Qt derives from action texts.
        return true;
    case QEvent::Enter:
        // Enter events come from the window down to the widget under the pointer; each names
        // the deepest one at once so that no enclosing widget's hint flickers by. While a menu
        // is open only its highlighted item gives the hint.
        if (auto *enter = dynamic_cast<QEnterEvent *>(event);
            enter && watched->isWidgetType() && !QApplication::activePopupWidget()) {
            auto *widget = static_cast<QWidget *>(watched);
            QWidget *child = widget->childAt(enter->position().toPoint());
            pointerMovedTo(child ? child : widget);
        }
        break;
    case QEvent::Leave:
        // Leaving a widget for an enclosing one sends that one nothing. A leave while the
        // pointer is still over the widget (a window grabbing the mouse) is no move.
        if (watched->isWidgetType() && watched == m_underPointer &&
            !QApplication::activePopupWidget()) {
            QWidget *widget = static_cast<QWidget *>(watched);
            const QPoint pointer = QCursor::pos();
            while (widget && !widget->rect().contains(widget->mapFromGlobal(pointer)))
                widget = widget->isWindow() ? nullptr : widget->parentWidget();
            if (widget != watched)
                pointerMovedTo(widget);
        }
        break;
    case QEvent::Polish:
        if (auto *menu = qobject_cast<QMenu *>(watched))
            connect(menu, &QMenu::hovered, this, &Application::menuHovered, Qt::UniqueConnection);
        else if (auto *bar = qobject_cast<QMenuBar *>(watched))
            connect(bar, &QMenuBar::hovered, this, &Application::menuHovered, Qt::UniqueConnection);
        break;
    case QEvent::Hide:
        // When the last open menu closes, the hint is again that of what lies under the pointer.
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->windowType() == Qt::Popup &&
            !QApplication::activePopupWidget())
            pointerMovedTo(QApplication::widgetAt(QCursor::pos()));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QPrinter *Application::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}
