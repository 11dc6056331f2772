// The Alt keys of the main menu's windows and of the windows they open, one per control.
#include "ShellDialogFixture.h"
#include "agenda/UnitAgenda.h"
#include "checkprint/UnitAjustaPosicoes.h"
#include "checkprint/UnitImprimeCheque.h"
#include "maintenance/UnitBanco.h"
#include "maintenance/UnitChRecebido.h"
#include "maintenance/UnitCheque.h"
#include "shell/UnitCopiaSeguranca.h"
#include "shell/UnitEmpresa.h"
#include "shell/UnitExporta.h"
#include "shell/UnitRestauraCopia.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

using namespace ShellDialogs;
using namespace WindowTest;

using WindowMaker = std::function<QWidget *()>;
// Gathers the Alt keys of a window's buttons, captions and group titles into one map and fails if
// two of them share a key. The table rows hold functions instead of widgets, so a window is made
// or looked up only when its row runs. Registering the function type as a meta-type is what lets
// it be a test data column.
Q_DECLARE_METATYPE(WindowMaker)

class TestDialogAltKeys : public ShellDialogFixture
{
    Q_OBJECT

private slots:
    void altKeysOnePerControl_data();
    void altKeysOnePerControl();
};

void TestDialogAltKeys::altKeysOnePerControl_data()
{
    QTest::addColumn<WindowMaker>("window");
    QTest::newRow("empresa") << WindowMaker([] { return dialog<TFrmEmpresa>(); });
    QTest::newRow("cópia de segurança") << WindowMaker([] { return dialog<TFrmCopiaSeguranca>(); });
    QTest::newRow("restaurar cópia") << WindowMaker([] { return dialog<TFrmRestauraCopia>(); });
    QTest::newRow("exportar") << WindowMaker([] { return dialog<TFrmExporta>(); });
    QTest::newRow("agenda") << WindowMaker([]() -> QWidget * { return FrmAgenda; });
    QTest::newRow("impressão de cheque")
        << WindowMaker([]() -> QWidget * { return new TFrmImprimeCheque(FrmPrincipal); });
    QTest::newRow("ajuste de posições") << WindowMaker([]() -> QWidget * {
        return new TFrmAjustaPosicoes(CheckData(), CheckLayout::standard(), false, FrmPrincipal);
    });
    QTest::newRow("bancos") << WindowMaker([]() -> QWidget * { return FrmBanco; });
    QTest::newRow("cheques emitidos") << WindowMaker([]() -> QWidget * { return FrmChEmitido; });
    QTest::newRow("cheques recebidos") << WindowMaker([]() -> QWidget * { return FrmChRecebido; });
}

// Within one window no two buttons or captions share an Alt key: a shared key would only move
// between them instead of pressing the button or entering the box.
void TestDialogAltKeys::altKeysOnePerControl()
{
    QFETCH(WindowMaker, window);
    QWidget *shown = window();
    // Maps a key such as "Alt+S" to the texts that claim it, so that a failure can name the
    // controls in conflict.
    QMap<QString, QStringList> keys;
    const auto add = [&](QWidget *widget, const QString &text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        // findChildren also descends into child dialogs, whose controls belong to another window
        // and may reuse a key. A text with no "&" mnemonic gives an empty sequence and is left
        // out.
        if (widget->window() == shown && !key.isEmpty())
            keys[key.toString()] << text;
    };
    for (QAbstractButton *button : shown->findChildren<QAbstractButton *>())
        add(button, button->text());
    for (QLabel *label : shown->findChildren<QLabel *>()) {
        // A label's mnemonic works only through its buddy, so a label without one claims no key.
        if (label->buddy())
            add(label, label->text());
    }
    for (QGroupBox *group : shown->findChildren<QGroupBox *>())
        add(group, group->title());
    QStringList shared;
    for (auto key = keys.cbegin(); key != keys.cend(); ++key) {
        if (key.value().size() > 1)
            shared << key.key() + ": " + key.value().join(", ");
    }
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join("; ")));
    // Without this, a window where no key was collected at all would pass.
    QVERIFY(!keys.isEmpty());
}

QTEST_MAIN(TestDialogAltKeys)
#include "tst_dialogaltkeys.moc"
