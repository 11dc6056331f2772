/*
 * Builds the received-check window on the shared frame, with the grid, the edit boxes and the
 * buttons all acting on the frame's one table cursor. The constructor fills the edit page, lets
 * the frame bind its boxes, connects the signals and opens the table last. Leaving the amount box
 * has the amount written in words into the same cursor, and printing is handed to the report.
 */
#include "maintenance/UnitChRecebido.h"

#include "core/Product.h"
#include "reports/UnitRltChRecebido.h"
#include "storage/AtualizaValorExtenso.h"
#include "storage/TableCursor.h"
#include "storage/TableDefinition.h"

TFrmChRecebido *FrmChRecebido = nullptr;

TFrmChRecebido::TFrmChRecebido(QWidget *parent)
    : MaintenanceFrame(Product::caption(QStringLiteral("Manutenção de Cheque Recebido")),
                       QStringLiteral("Manutenção de Cheques Recebidos"),
                       TableDefinition::chRecebido().fileName(), parent),
      BitBtn4(new QPushButton(QIcon(QStringLiteral(":/glyphs/imprimir.png")),
                              QStringLiteral("&Imprimir"), this))
{
    Ui::TFrmChRecebido::setupUi(TabSheet2);
    resize(598, 440);
    // The fourth button sits in the bottom row, one pixel higher, before a narrower navigator.
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->setGeometry(320, 407, 97, 25);
    // A push button in a dialog is auto-default unless told otherwise, and Enter typed in a box
    // could then press this one and start the preview.
    BitBtn4->setAutoDefault(false);
    DBNavigator1->setGeometry(424, 408, 168, 25);
    setTabOrder(DBNavigator1, BitBtn4);
    DBGrid1->setColumns({{FieldName::Codigo, 38},
                         {FieldName::Banco, 208},
                         {FieldName::Agencia, 67},
                         {FieldName::Conta, 68},
                         {FieldName::Emissao, 66},
                         {FieldName::Valor},
                         {FieldName::ValorExtenso, 255},
                         {FieldName::Nominal, 141},
                         {FieldName::BomPara}});
    // Has to follow setupUi(), which creates the boxes this call binds to DataSource1.
    setUpEditPage();
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmChRecebido::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmChRecebido::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmChRecebido::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrmChRecebido::BitBtn4Click);
    connect(DBEdit5, &DataEdit::exited, this, &TFrmChRecebido::DBEdit5Exit);
    FormCreate();
}

void TFrmChRecebido::FormCreate()
{
    Table1->open();
}

void TFrmChRecebido::BitBtn1Click()
{
    // Shown first so that the new empty record appears in the edit boxes.
    PageControl1->setCurrentWidget(TabSheet2);
    Table1->insert();
}

void TFrmChRecebido::BitBtn2Click()
{
    DBGrid1->deleteRecord();
}

void TFrmChRecebido::BitBtn3Click()
{
    Table1->post();
}

void TFrmChRecebido::BitBtn4Click()
{
    // While the report pointer is null the button does nothing.
    if (RltChRecebido)
        RltChRecebido->preview();
}

void TFrmChRecebido::DBEdit5Exit()
{
    AtualizaValorExtenso(Table1);
}
