// The SQL, parameter and general-settings sheets in the window.
#include "designer/tfdesigner.h"

#include "designer/documento.h"
#include "designer/folha_parametros.h"
#include "designer/folha_relatorios.h"
#include "designer/folha_sql.h"
#include "designer/superficie.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

void TFDesigner::ligaFolhas() {}

void TFDesigner::atualizaComandosFolhas() {
    mnChecarInstrucao->setEnabled(PageControl->currentWidget() == SheetQuery);
    // The table list belongs to the SQL sheet's own commands.
    mnListaTabelas->setEnabled(false);
}

void TFDesigner::mostraConfiguracoes() {
    SheetInicial->MostraConfiguracoes(m_doc);
    mnComprimido->setChecked(m_doc.EspacamentoComprimido());
    mnNormal->setChecked(!m_doc.EspacamentoComprimido());
    if (QAbstractButton *b = m_fontes->button(m_doc.FonteDefault))
        b->setChecked(true);
    aplicaPermissoesNasFolhas();
    PBandas->Reorganiza();
}

void TFDesigner::folhaMudou(int) {
    UpdateCommands();
    if (PageControl->currentWidget() == SheetRel) {
        ScrollBox->horizontalScrollBar()->setValue(0);
        ScrollBox->verticalScrollBar()->setValue(0);
        Editor->setFocus();
    }
}
