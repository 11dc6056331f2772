#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QPrinter;
class QTranslator;

// The application object: its title, its message boxes, the windows and reports it owns in the
// order they were created, the one current printer, and the current hint.
//
// The current hint is the "hint" property (a QString) of the widget under the mouse pointer or,
// when it has none, of its nearest enclosing widget in the same window that has one; while a
// menu item is highlighted, the "hint" property of its QAction. A hint "short|long" counts as
// its part after the "|". It is the empty text when nothing up the chain has a hint.
//
// Created on first use, which must come after the QApplication.
class Application : public QObject
{
    Q_OBJECT

public:
    enum class Box
    {
        Error,
        Message
    };
    // Receives every box instead of showing it; tests install a recorder so nothing blocks.
    using BoxHandler = std::function<void(Box, const QString &)>;

    static Application *instance();

    // Brazilian Portuguese where the system's locale is the untranslated C/POSIX one, and Qt's
    // own Brazilian Portuguese translation, so the standard dialogs speak it.
    void initialize();

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    QString hint() const { return m_hint; }

    // The error box and the simple message box: caption = title, the text, one OK button.
    //
    // showError is the one way a failure reaches the user; the data layer's failures come here
    // through the signals of its cursors, forwarded by the windows' data sources. Before the
    // event loop runs (start-up) the box comes at once. Inside the loop, errors are collected
    // and shown once control is back in the loop, never inside the paint or focus handler that
    // met them: all errors of one user action in one box, a text already on screen or waiting
    // not repeated, and a new box only after the one on screen is closed.
    void showError(const QString &text);
    void showMessage(const QString &text);
    void setBoxHandler(BoxHandler handler);
    BoxHandler boxHandler() const { return m_boxHandler; }

    // A yes/no question box (caption = title), answer the button that Return presses; true when
    // the answer is yes. Tests answer it through a handler instead of a box.
    using QuestionHandler = std::function<bool(const QString &)>;
    enum class Default
    {
        Yes,
        No // for a question whose yes does what cannot be taken back
    };
    bool askQuestion(const QString &text, Default answer = Default::Yes);
    void setQuestionHandler(QuestionHandler handler);
    QuestionHandler questionHandler() const { return m_questionHandler; }

    // A question box (caption = title) with one button per choice, in their order; returns the
    // index of the choice made, the last one when the box is closed without choosing. Tests
    // answer it through a handler instead of a box.
    using ChoiceHandler = std::function<int(const QString &, const QStringList &)>;
    int askChoice(const QString &text, const QStringList &choices);
    void setChoiceHandler(ChoiceHandler handler);

    // A box asking for a password, its typing hidden (caption = title); the password typed, or
    // nothing when the box is closed without one. Tests answer it through a handler.
    using PasswordHandler = std::function<std::optional<QString>(const QString &)>;
    std::optional<QString> askPassword(const QString &text);
    void setPasswordHandler(PasswordHandler handler);

    // Creates a window or report, keeps it until destroyForms(), and sets reference to it. The
    // first window created this way becomes the main window.
    template <class T> T *createForm(T *&reference)
    {
        T *form = new T();
        reference = form;
        adopt(form, [&reference] { reference = nullptr; });
        return form;
    }
    const QList<QObject *> &forms() const { return m_forms; }
    QWidget *mainForm() const { return m_mainForm; }
    // Destroys every window and report, the last created first, and clears their references.
    void destroyForms();

    // The printer chosen in the printer setup; the reports preview and print on it.
    QPrinter *printer();

signals:
    void hintChanged(const QString &hint);
    // Emitted once a window or report created by createForm() exists.
    void formCreated(QObject *form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Application();
    ~Application() override;
    void adopt(QObject *form, std::function<void()> clearReference);
    void showBox(Box box, const QString &text);
    void showPendingErrors();
    void setHint(const QString &rawHint);
    void menuHovered(QAction *action);
    void pointerMovedTo(QWidget *widget);

    QString m_title;
    QString m_hint;
    QPointer<QWidget> m_underPointer;
    BoxHandler m_boxHandler;
    QuestionHandler m_questionHandler;
    ChoiceHandler m_choiceHandler;
    PasswordHandler m_passwordHandler;
    QStringList m_pendingErrors;
    QStringList m_errorsOnScreen;
    QList<QObject *> m_forms;
    QList<std::function<void()>> m_clearReferences;
    QPointer<QWidget> m_mainForm;
    std::unique_ptr<QPrinter> m_printer;
    QTranslator *m_translator = nullptr;
};
