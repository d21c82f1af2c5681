// The property panel PObjeto, the surface's keys and the object clipboard.
#include "designer/tfdesigner.h"

#include "base/uutils.h"
#include "designer/documento.h"
#include "designer/edicao_objetos.h"
#include "designer/folha_sql.h"
#include "designer/painel_objeto.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <functional>

namespace {
int arredonda(double v) {
    return static_cast<int>(ArredondaPar(static_cast<long double>(v)));
}

// PObjeto is the panel class; the window's header keeps it a plain widget.
TPainelObjeto *Painel(const TFDesigner &janela) {
    return static_cast<TPainelObjeto *>(janela.PObjeto);
}

// Hands an object's events to a function; true from it stops the event.
class TFiltro : public QObject {
public:
    TFiltro(QObject *pai, std::function<bool(QEvent *)> f) : QObject(pai), m_f(std::move(f)) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override { return m_f(e); }

private:
    std::function<bool(QEvent *)> m_f;
};

// The surface's own keys: the arrows, and Alt with H, L or C.
bool TeclaDaSuperficie(const QKeyEvent *k, TTeclaSuperficie &tecla) {
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::AltModifier) {
        switch (k->key()) {
        case Qt::Key_H:
            tecla = TTeclaSuperficie::AltH;
            return true;
        case Qt::Key_L:
            tecla = TTeclaSuperficie::AltL;
            return true;
        case Qt::Key_C:
            tecla = TTeclaSuperficie::AltC;
            return true;
        default:
            return false;
        }
    }
    if (mods != Qt::NoModifier)
        return false;
    switch (k->key()) {
    case Qt::Key_Left:
        tecla = TTeclaSuperficie::Esquerda;
        return true;
    case Qt::Key_Right:
        tecla = TTeclaSuperficie::Direita;
        return true;
    case Qt::Key_Up:
        tecla = TTeclaSuperficie::Cima;
        return true;
    case Qt::Key_Down:
        tecla = TTeclaSuperficie::Baixo;
        return true;
    default:
        return false;
    }
}
} // namespace

namespace {
void TeclaNoEditor(TFDesigner &janela, TTeclaSuperficie tecla) {
    if (janela.PageControl->currentWidget() != janela.SheetRel)
        return;
    const TDocObjeto *o = TeclaSuperficie(janela.Documento(), tecla);
    const bool seta = tecla == TTeclaSuperficie::Esquerda || tecla == TTeclaSuperficie::Direita ||
                      tecla == TTeclaSuperficie::Cima || tecla == TTeclaSuperficie::Baixo;
    // After an arrow, moved or not, the boxes show where the last object
    // handled stands.
    if (o && seta)
        Painel(janela)->MostraPosicao(arredonda(o->Top / o->CharHeight + 1),
                                      arredonda(o->Left / o->CharWidth + 1));
}
} // namespace

QWidget *TFDesigner::montaPainel(QWidget *folha) {
    auto *painel = new TPainelObjeto(m_doc, folha);
    PObjeto = painel;
    Cb_Objetos = painel->Cb_Objetos;
    Ed_Nome = painel->Ed_Nome;
    return PObjeto;
}

void TFDesigner::ligaPainel() {
    TPainelObjeto *painel = ::Painel(*this);
    connect(painel, &TPainelObjeto::posicaoAlterada, Painel[0], &QLabel::setText);
    connect(painel, &TPainelObjeto::excluirPedido, this, [this] {
        if (mnExcluir->isEnabled())
            mnExcluir->trigger();
    });
    connect(painel, &TPainelObjeto::sqlEscolhida, SheetQuery, &TFolhaSql::Escolhe);
    painel->Atualiza();

    // The hidden sink turns the surface's keys into edits; everything else
    // typed into it is dropped, and the window's shortcuts (Ctrl+C, Ctrl+V,
    // ...) are not taken over by the line edit's own.
    Editor->installEventFilter(new TFiltro(Editor, [this](QEvent *e) {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        TTeclaSuperficie tecla;
        const bool nossa = TeclaDaSuperficie(k, tecla);
        if (e->type() == QEvent::ShortcutOverride) {
            if (nossa)
                k->accept();
            else
                k->ignore();
            return true;
        }
        if (nossa)
            TeclaNoEditor(*this, tecla);
        return k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab;
    }));

    connect(mnCopiar, &QAction::triggered, this, [this] {
        Copiar(m_doc);
        UpdateCommands();
    });
    connect(mnRecortar, &QAction::triggered, this, [this] {
        Recortar(m_doc);
        UpdateCommands();
    });
    connect(mnColar, &QAction::triggered, this, [this] {
        Colar(m_doc);
        UpdateCommands();
    });
    connect(btnCopiar, &QToolButton::clicked, mnCopiar, &QAction::trigger);
    connect(btnRecortar, &QToolButton::clicked, mnRecortar, &QAction::trigger);
    connect(btnColar, &QToolButton::clicked, mnColar, &QAction::trigger);
}

void TFDesigner::atualizaObjetos() {
    ::Painel(*this)->Atualiza();
}

void TFDesigner::selecaoMudou() {
    ::Painel(*this)->Atualiza();
    UpdateCommands();
}
