#include "maintenance/UnitCheque.h"

#include "checkprint/UnitImprimeCheque.h"
#include "controls/DataSource.h"
#include "core/Product.h"
#include "storage/AtualizaValorExtenso.h"
#include "storage/TableCursor.h"
#include "storage/TableDefinition.h"

#include <QShortcut>
#include <QStyle>
#include <QStyleFactory>

TFrmChEmitido *FrmChEmitido = nullptr;

TFrmChEmitido::TFrmChEmitido(QWidget *parent)
    : MaintenanceFrame(Product::caption(QStringLiteral("Manutenção de Cheques Emitidos")),
                       QStringLiteral("Manutenção de Cheques Emitidos"),
                       TableDefinition::chEmitido().fileName(), parent),
      Table2(new TableCursor(TableDefinition::banco().fileName(), this)),
      DataSource2(new DataSource(Table2, this))
{
    Ui::TFrmChEmitido::setupUi(TabSheet2);
    // The classic group box draws its caption on the etched frame, the labels below it inside;
    // the box's own controls keep the window's style.
    QStyle *framed = QStyleFactory::create(QStringLiteral("Windows"));
    framed->setParent(GroupBox1);
    GroupBox1->setStyle(framed);
    DBGrid1->setColumns({{FieldName::Codigo, 38},
                         {FieldName::Banco, 208},
                         {FieldName::Agencia, 67},
                         {FieldName::Conta, 68},
                         {FieldName::Emissao, 66},
                         {FieldName::Valor},
                         {FieldName::ValorExtenso, 150},
                         {FieldName::Nominal, 98},
                         {FieldName::BomPara},
                         {FieldName::Dia},
                         {FieldName::Mes},
                         {FieldName::Ano},
                         {FieldName::Cidade, 162}});
    setUpEditPage();
    DBLookupComboBox1->setListSource(DataSource2);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmChEmitido::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmChEmitido::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmChEmitido::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrmChEmitido::BitBtn4Click);
    // "&Imprimir" stands on the edit page; on the list page it is hidden with its page, and a
    // hidden button takes no key. There its Alt+I goes through a shortcut of the window, on only
    // while the button's page is not shown so that the two never compete for the key.
    auto *printKey = new QShortcut(BitBtn4->shortcut(), this);
    connect(printKey, &QShortcut::activated, BitBtn4, &QPushButton::click);
    const auto printKeyFollowsPage = [this, printKey] {
        printKey->setEnabled(PageControl1->currentWidget() != TabSheet2);
    };
    connect(PageControl1, &QTabWidget::currentChanged, this, printKeyFollowsPage);
    printKeyFollowsPage();
    connect(DBEdit5, &DataEdit::exited, this, &TFrmChEmitido::DBEdit5Exit);
    FormCreate();
}

void TFrmChEmitido::FormCreate()
{
    if (!Table1->open())
        return;
    Table2->open();
}

void TFrmChEmitido::BitBtn1Click()
{
    Table1->insert();
}

// Records are deleted with Ctrl+Delete in the grid; this button does nothing.
void TFrmChEmitido::BitBtn2Click() {}

void TFrmChEmitido::BitBtn3Click()
{
    Table1->post();
}

void TFrmChEmitido::BitBtn4Click()
{
    // Text still being typed in a box or in the grid goes into the record first, as before a
    // post; text that is not a value of its field stops the printing.
    if (!Table1->writePendingEdits())
        return;
    auto *window = new TFrmImprimeCheque(this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->prepare(Table1)) {
        delete window;
        return;
    }
    window->open();
}

void TFrmChEmitido::DBEdit5Exit()
{
    AtualizaValorExtenso(Table1);
}
