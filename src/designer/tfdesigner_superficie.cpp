// The design surface's commands in the window: presses on bands and objects,
// the placing tools, marking texts and the surface's menu commands.
#include "designer/tfdesigner.h"

#include "designer/documento.h"
#include "designer/edicao_objetos.h"
#include "designer/superficie.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QToolButton>

void TFDesigner::ligaSuperficie() {
    // The selection commands act through the document's editing rules; the
    // surface follows the document's signals.
    connect(mnExcluir, &QAction::triggered, this, [this] { ExcluiSelecao(m_doc); });
    connect(mnExcluirCampos, &QAction::triggered, this, [this] { ExcluiTodos(m_doc, true); });
    connect(mnExcluirTextos, &QAction::triggered, this, [this] { ExcluiTodos(m_doc, false); });
    connect(mnTrazerFrente, &QAction::triggered, this, [this] { TrazerSelecaoParaFrente(m_doc); });
    connect(mnEnviarTraz, &QAction::triggered, this, [this] { EnviarSelecaoParaTraz(m_doc); });
    connect(mnInserirCampo, &QAction::triggered, this, [this] { escolheFerramenta(btnCampo); });
    connect(mnInserirTexto, &QAction::triggered, this, [this] { escolheFerramenta(btnTexto); });
    connect(mnInserirBanda, &QAction::triggered, this, [this] { escolheFerramenta(btnBanda); });
}

void TFDesigner::atualizaComandosSuperficie() {
    // The text editor dialog that edits a text's lines comes with the
    // surface's text editing.
    mnEditarTexto->setEnabled(false);
}

void TFDesigner::pressionado(TDocElemento *elemento, Qt::KeyboardModifiers mods) {
    if (elemento->Classe() != TClasseElemento::Banda)
        Editor->setFocus();
    m_doc.SelectObject(elemento, mods & Qt::ShiftModifier);
}

void TFDesigner::escolheFerramenta(QToolButton *b) {
    // Shift keeps a tool for several placements; a plain press for one.
    if (QApplication::keyboardModifiers() & Qt::ShiftModifier)
        m_doc.StickyTool = !m_doc.StickyTool;
    else
        m_doc.StickyTool = false;
    mnInserirCampo->setChecked(b == btnCampo);
    mnInserirTexto->setChecked(b == btnTexto);
    mnInserirBanda->setChecked(b == btnBanda);
    if (b == btnSeta || m_doc.StickyTool)
        b->setChecked(true);
    else
        btnSeta->setChecked(true);
}

void TFDesigner::marcaTextos(bool marcar) {
    // The click has toggled the button already.  A press on the button that
    // was down, or with no band, does nothing.
    QToolButton *b = marcar ? btnDestaca1 : btnDestaca2;
    if (!b->isChecked()) {
        b->setChecked(true);
        return;
    }
    if (m_doc.NumeroBandas() == 0) {
        b->setChecked(false);
        return;
    }
    (marcar ? btnDestaca2 : btnDestaca1)->setChecked(false);
    PBandas->DefineMarcarTextos(marcar);
}
