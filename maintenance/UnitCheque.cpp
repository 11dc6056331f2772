#include "UnitCheque.h"

#include "DataSource.h"
#include "TableCursor.h"
#include "ValorPorExtenso.h"

TFrmChEmitido *FrmChEmitido = nullptr;

TFrmChEmitido::TFrmChEmitido(QWidget *parent)
    : MaintenanceFrame(QStringLiteral("Corvala 1.0 Manutenção de Cheques Emitidos"),
                       QStringLiteral("Manutenção de Cheques Emitidos"),
                       QStringLiteral("TblChEmitido.db"), parent),
      Table2(new TableCursor(QStringLiteral("TblBanco.DB"), this)),
      DataSource2(new DataSource(Table2, this))
{
    Ui::TFrmChEmitido::setupUi(TabSheet2);
    DBGrid1->setColumns({{"Codigo", 38},
                         {"Banco", 208},
                         {"Agencia", 67},
                         {"Conta", 68},
                         {"Emissao", 66},
                         {"Valor"},
                         {"ValorExtenso", 150},
                         {"Nominal", 98},
                         {"BomPara"},
                         {"Dia"},
                         {"Mes"},
                         {"Ano"},
                         {"Cidade", 162}});
    setUpEditPage();
    DBLookupComboBox1->setListSource(DataSource2);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmChEmitido::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmChEmitido::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmChEmitido::BitBtn3Click);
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

void TFrmChEmitido::DBEdit5Exit()
{
    AtualizaValorExtenso(Table1);
}
