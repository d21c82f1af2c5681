#pragma once
// TPainelObjeto: the property panel down the left of the Designer sheet.  It
// draws EstadoPainel() of the document whenever the selection or the objects
// change, and hands every edit of its controls to the editing rules of
// propriedades.h and edicao_bandas.h.  A refused edit shows its message and
// puts the box back to the value it held when it was entered.
//
// Boxes apply what was typed when they are left and on Enter (which then
// selects the whole text); lists and check boxes apply a choice at once.
#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TComboBtn;
class TDocumento;
class TNumEdit;

class TPainelObjeto : public QWidget {
    Q_OBJECT
public:
    explicit TPainelObjeto(TDocumento &doc, QWidget *parent = nullptr);

    // Draws the panel from the document again.
    void Atualiza();
    // The line and column boxes and the position text show this line and
    // column (after an arrow key, those of the object just handled).
    void MostraPosicao(int linha, int coluna);

    // A plain message box for the refusals ("Valor Inválido !", the name
    // and band-kind messages); the document's Aviso by default.
    std::function<void(const QString &mensagem)> Aviso;
    // The warning dialog of the band flags; MensagemAtencao by default.
    std::function<void(const QString &mensagem)> Atencao;
    // The mask dialog: the chosen mask, or nothing when it was cancelled.
    // TFMascara by default.
    std::function<bool(QString &mascara)> EscolheMascara;

    // pFixo
    QWidget *pFixo;
    QComboBox *Cb_Objetos;
    QLineEdit *Ed_Nome;
    // pComum
    QWidget *pComum;
    QComboBox *Cb_TipoImpre;
    QComboBox *Cb_Alignment;
    TComboBtn *Ed_Masc;
    QCheckBox *chkLinha;
    // pTexto
    QWidget *pTexto;
    QComboBox *Cb_Funcao;
    QComboBox *Cb_GrupoSistema;
    QLineEdit *Ed_ExpressaoGrupo;
    // pCampo
    QWidget *pCampo;
    QComboBox *Cb_Sql;
    QComboBox *Cb_CampoDB;
    // pBanda
    QWidget *pBanda;
    QComboBox *Cb_Banda;
    QCheckBox *ckMudaPagina;
    QCheckBox *ckImpMudaPg;
    // pDimensoes
    QWidget *pDimensoes;
    QLabel *LblLinha, *LblColuna, *LblAltura, *LblLargura;
    TNumEdit *Ed_Linha, *Ed_Coluna, *Ed_Altura, *Ed_Largura;

signals:
    // Status panel 0: "line : column", "0 : 0" for a band, "" for none.
    void posicaoAlterada(const QString &texto);
    // The Delete key in the object list: "Excluir".
    void excluirPedido();
    // A field was bound to this instruction: the SQL sheet shows it.
    void sqlEscolhida(const QString &nome);

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void monta();
    void liga();
    // Applies what was typed into the box; false when it was refused.
    bool aplica(QLineEdit *caixa);
    bool aplicaNumero(TNumEdit *caixa);
    void recusa(QLineEdit *caixa, const QString &mensagem);
    void escolheMascara();

    TDocumento &m_doc;
    // What each box held when it was entered (or last accepted), to put back
    // after a refusal.
    QHash<QLineEdit *, QString> m_entrada;
    bool m_aplicando = false;
};
