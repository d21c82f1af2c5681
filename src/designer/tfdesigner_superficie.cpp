// The design surface's commands in the window: presses on bands, objects and
// the empty surface, the placing tools, dragging objects, resizing bands,
// marking texts, the text editor and the surface's menu commands.
#include "designer/tfdesigner.h"

#include "designer/documento.h"
#include "designer/edicao_bandas.h"
#include "designer/edicao_objetos.h"
#include "designer/superficie.h"
#include "widgets/edittext.h"
#include "widgets/reglabel.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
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
    connect(mnEditarTexto, &QAction::triggered, this, &TFDesigner::editaTexto);

    connect(PBandas, &TSuperficie::vazioPressionado, this, &TFDesigner::vazioPressionado);
    connect(PBandas, &TSuperficie::soltou, this,
            [this](TDocObjeto *o, TDocElemento *alvo, QPoint p, QPoint desl) {
                if (alvo->Classe() == TClasseElemento::Banda)
                    SoltaNaBanda(m_doc, o, static_cast<TDocBanda *>(alvo), p.x(), p.y(), desl.x(),
                                 desl.y());
                else
                    SoltaNoObjeto(m_doc, o, static_cast<TDocObjeto *>(alvo), p.x(), p.y(), desl.x(),
                                  desl.y());
            });
    connect(PBandas, &TSuperficie::bandaRedimensionada, this,
            [this](TDocBanda *b, int altura) { FimRedimensionaBanda(m_doc, b, altura); });

    // The one text editor of the run.  It hands the keyboard back to the
    // surface's sink when it closes.
    FEditText = new TFEditText(this);
    FEditText->setObjectName(QStringLiteral("FEditText"));
    FEditText->DefineControleTeclado(Editor);
    connect(FEditText, &TFEditText::Confirmado, this,
            [this](const QString &texto, TDimensoesTexto) {
                EditaTexto(m_doc, SeparaLinhasTexto(texto));
            });
    // Tools chosen from the toolbar or the menu show on the surface's cursor.
    for (QAction *a : {mnInserirCampo, mnInserirTexto, mnInserirBanda})
        connect(a, &QAction::toggled, this, &TFDesigner::atualizaCursorSuperficie);
    for (QToolButton *b : {btnCampo, btnTexto, btnBanda})
        connect(b, &QToolButton::toggled, this, &TFDesigner::atualizaCursorSuperficie);
}

void TFDesigner::atualizaComandosSuperficie() {
    const bool design = PageControl->currentWidget() == SheetRel;
    const TDocElemento *lead = m_doc.Lead();
    mnEditarTexto->setEnabled(design && lead && lead->Classe() == TClasseElemento::Texto);
}

void TFDesigner::pressionado(TDocElemento *elemento, Qt::KeyboardModifiers mods) {
    const bool shift = mods & Qt::ShiftModifier;
    const QPoint ponto = PBandas->PontoPressionado();
    // With the text or field tool a press on a band or an object places a
    // new one under the pointer; the band tool makes no difference here.
    const bool campo = btnCampo->isChecked() || mnInserirCampo->isChecked();
    const bool texto = btnTexto->isChecked() || mnInserirTexto->isChecked();
    // The keyboard goes to the surface's sink before the selection changes
    // (the property box being left applies to what it was showing), so that
    // the arrow keys move the pressed or new object.
    if (campo || texto) {
        Editor->setFocus();
        colocaObjeto(elemento, campo, ponto, shift);
        return;
    }
    if (elemento->Classe() == TClasseElemento::Banda) {
        m_doc.SelectObject(elemento, shift);
        return;
    }
    if (shift && m_doc.Selection.isEmpty())
        return;
    Editor->setFocus();
    m_doc.SelectObject(elemento, shift);
    // Only the pressed object is carried, whatever else is selected.
    if (PBandas->BotaoPressionado() == Qt::LeftButton)
        PBandas->IniciaArrasto(static_cast<TDocObjeto *>(elemento), ponto);
}

void TFDesigner::colocaObjeto(TDocElemento *alvo, bool campo, QPoint ponto, bool shift) {
    if (alvo->Classe() == TClasseElemento::Banda)
        CriaObjetoNoPonto(m_doc, static_cast<TDocBanda *>(alvo), campo, ponto.x(), ponto.y(),
                          shift);
    else
        CriaObjetoSobreObjeto(m_doc, static_cast<TDocObjeto *>(alvo), campo, ponto.x(), ponto.y(),
                              shift);
    fimDeColocacao(campo ? btnCampo : btnTexto);
}

void TFDesigner::vazioPressionado() {
    // Only the band tool acts on the empty surface; with no tool a press
    // there leaves the selection alone.
    if (!btnBanda->isChecked() && !mnInserirBanda->isChecked())
        return;
    // The kind, and so the band's place, follows the list of kinds, not the
    // pressed point.
    if (CriaBandaComFerramenta(m_doc)) {
        fimDeColocacao(btnBanda);
    } else {
        // Every kind is on the surface already: the tool is put down.
        mnInserirBanda->setChecked(false);
        btnSeta->setChecked(true);
    }
}

void TFDesigner::fimDeColocacao(QToolButton *ferramenta) {
    // A tool chosen with Shift stays for the next placement; otherwise the
    // pointer is back to selecting.
    mnInserirCampo->setChecked(false);
    mnInserirTexto->setChecked(false);
    mnInserirBanda->setChecked(false);
    if (m_doc.StickyTool)
        ferramenta->setChecked(true);
    else
        btnSeta->setChecked(true);
}

void TFDesigner::atualizaCursorSuperficie() {
    const bool ferramenta = btnCampo->isChecked() || btnTexto->isChecked() ||
                            btnBanda->isChecked() || mnInserirCampo->isChecked() ||
                            mnInserirTexto->isChecked() || mnInserirBanda->isChecked();
    if (ferramenta)
        PBandas->setCursor(Qt::CrossCursor);
    else
        PBandas->unsetCursor();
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

void TFDesigner::editaTexto() {
    const TDocElemento *lead = m_doc.Lead();
    if (!lead || lead->Classe() != TClasseElemento::Texto)
        return;
    const auto *o = static_cast<const TDocObjeto *>(lead);
    // Loading the editor is no change of the report: the document is marked
    // modified only when OK writes the text into the objects.
    FEditText->Abre(o->Linhas.join(QStringLiteral("\r\n")), o->TamanhoFonte);
    FEditText->exec();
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
