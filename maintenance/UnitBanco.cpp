#include "maintenance/UnitBanco.h"

#include "core/Product.h"
#include "storage/TableCursor.h"
#include "storage/TableDefinition.h"

TFrmBanco *FrmBanco = nullptr;

TFrmBanco::TFrmBanco(QWidget *parent)
    : MaintenanceFrame(Product::caption(QStringLiteral("Manutenção de Bancos")),
                       QStringLiteral("Manutenção de Bancos"), TableDefinition::banco().fileName(),
                       parent)
{
    Ui::TFrmBanco::setupUi(TabSheet2);
    DBGrid1->setColumns({{FieldName::Codigo, 38},
                         {FieldName::Nome, 210},
                         {FieldName::Endereco, 263},
                         {FieldName::Cidade, 180},
                         {FieldName::Estado},
                         {FieldName::Cep, 65}});
    setUpEditPage();
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmBanco::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmBanco::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmBanco::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrmBanco::BitBtn4Click);
    FormCreate();
}

void TFrmBanco::FormCreate()
{
    Table1->open();
}

// The page comes first, so the new empty record is shown on the edit page.
void TFrmBanco::BitBtn1Click()
{
    PageControl1->setCurrentWidget(TabSheet2);
    Table1->insert();
}

// Records are deleted with Ctrl+Delete in the grid; this button does nothing.
void TFrmBanco::BitBtn2Click() {}

// Edit before Post: in browse the current record is written again unchanged.
void TFrmBanco::BitBtn3Click()
{
    if (Table1->edit())
        Table1->post();
}

// The bank listing is printed from the main window's reports menu; this button does nothing.
void TFrmBanco::BitBtn4Click() {}
