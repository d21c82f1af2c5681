/*
 * Keeps one editor and two column lists for each instruction of the document, and keeps them in
 * step with it. Recarrega runs on the document's sqlsAlteradas and documentoLimpo signals. It
 * matches each TDocSql pointer to an existing TItem or builds widgets for it, deletes the widgets
 * of instructions that are gone, and refreshes texts, names and Cb_Sqls. Typing flows the other
 * way: each widget's textChanged writes its lines into the instruction found by the item's current
 * name and marks the document modified. Buttons and the table list call editing functions on the
 * document and report their errors in message boxes.
 */
#include "designer/folha_sql.h"

#include "base/erro.h"
#include "designer/documento.h"
#include "designer/edicao_sql.h"
#include "widgets/showmsg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

namespace {
// The light yellow of the column lists.
const QColor kAmarelo(0xFF, 0xFF, 0xDA);

// Upper-cases the text in place and always accepts it, so a line edit using it holds upper-case
// text whether it was typed or pasted; the position argument is left untouched.
class TMaiusculas : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &texto, int &) const override {
        texto = texto.toUpper();
        return Acceptable;
    }
};

// A column list: what is typed into it comes out in upper case.
class TListaCampos : public QPlainTextEdit {
public:
    // Light yellow base, no wrapping, and a vertical scroll bar that is always shown.
    explicit TListaCampos(QWidget *pai) : QPlainTextEdit(pai) {
        QPalette p = palette();
        p.setColor(QPalette::Base, kAmarelo);
        setPalette(p);
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }

protected:
    // Only key events whose text changes when upper-cased are rebuilt. The copy keeps key,
    // modifiers, auto-repeat and count, and its acceptance is copied back, so propagation follows
    // what the base class decided. Keys with no letter text, such as arrows and shortcuts, pass
    // through as they are. For example, "a" reaches the base class as "A".
    void keyPressEvent(QKeyEvent *e) override {
        const QString maiusculo = e->text().toUpper();
        if (maiusculo == e->text()) {
            QPlainTextEdit::keyPressEvent(e);
            return;
        }
        QKeyEvent outro(e->type(), e->key(), e->modifiers(), maiusculo, e->isAutoRepeat(),
                        ushort(e->count()));
        QPlainTextEdit::keyPressEvent(&outro);
        e->setAccepted(outro.isAccepted());
    }
};

// An empty text gives an empty list rather than one empty line. Otherwise the text is split at
// each newline, so "A\nB\n" gives "A", "B" and "".
QStringList linhasDe(const QPlainTextEdit *ed) {
    const QString texto = ed->toPlainText();
    return texto.isEmpty() ? QStringList() : texto.split(QLatin1Char('\n'));
}

// When the text already matches, nothing is set, so the caret and undo history stay. Otherwise
// signals are blocked, so the write-back handlers made in Recarrega do not fire and mark the
// document modified for a refresh that came from the document itself.
void mostraLinhas(QPlainTextEdit *ed, const QStringList &linhas) {
    const QString texto = linhas.join(QLatin1Char('\n'));
    if (ed->toPlainText() == texto)
        return;
    const QSignalBlocker bloqueio(ed);
    ed->setPlainText(texto);
}

// The layout reparents the stack into the titled box with 2 px margins; the caller adds the
// returned box to its own layout.
QWidget *comTitulo(const QString &titulo, QStackedWidget *pilha, QWidget *pai) {
    auto *caixa = new QGroupBox(titulo, pai);
    auto *l = new QVBoxLayout(caixa);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(pilha);
    return caixa;
}
} // namespace

// The validator is a child of pai and is deleted with it.
QValidator *ValidadorMaiusculas(QObject *pai) {
    return new TMaiusculas(pai);
}

// ---- TEditorSql ----

TEditorSql::TEditorSql(QWidget *parent) : QPlainTextEdit(parent) {
    // The monospace hint picks a fixed-width fallback where Courier New is missing.
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(10);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab must reach keyPressEvent below and must not move the focus.
    setTabChangesFocus(false);
}

void TEditorSql::Insere(const QString &texto) {
    // Straight at the caret: the user's clipboard is left alone.
    textCursor().insertText(texto);
    // Any selection is replaced by the text. The view then scrolls so the caret stays visible, for
    // example after a column is put in from the table list.
    ensureCursorVisible();
}

void TEditorSql::keyPressEvent(QKeyEvent *e) {
    // Ctrl+Tab and Alt+Tab still go to the base class.
    if (e->key() == Qt::Key_Tab && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        Insere(QStringLiteral("  "));
        return;
    }
    // Only a bare F4 asks for parameters; the sheet relays the signal together with this editor.
    if (e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier) {
        emit pedeParametros();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

// ---- TListaTabelas ----

TListaTabelas::TListaTabelas(QWidget *parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("Lista"));
    // Stays hidden until Mostra is called.
    hide();
}

// The mode is kept so that escolhida reports which list the row came from. The first
// case-insensitive match is selected; with no match, row 0 is selected, and an empty list has no
// current row. For example, rows {"CLIENTES","PEDIDOS"} with escolher "pedidos" select row 1.
// raise puts the list above the editors it overlaps.
void TListaTabelas::Mostra(TModo modo, const QStringList &linhas, const QString &escolher) {
    m_modo = modo;
    clear();
    addItems(linhas);
    int linha = 0;
    for (int i = 0; i < count(); ++i)
        if (item(i)->text().compare(escolher, Qt::CaseInsensitive) == 0) {
            linha = i;
            break;
        }
    setCurrentRow(count() > 0 ? linha : -1);
    show();
    raise();
    setFocus();
}

// Hiding comes before each emit, so a receiver that shows the list again, for example with a
// table's columns, is not hidden afterwards. With no current row, escolhida carries an empty
// string.
void TListaTabelas::keyPressEvent(QKeyEvent *e) {
    switch (e->key()) {
    case Qt::Key_Escape:
        hide();
        emit cancelada();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        hide();
        const QListWidgetItem *it = currentItem();
        emit escolhida(m_modo, it ? it->text() : QString());
        return;
    }
    default:
        QListWidget::keyPressEvent(e);
    }
}

// ---- TFolhaSql ----

TDlgChecagem::TDlgChecagem(const QString &instrucao, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DlgChecagem"));
    setWindowTitle(QStringLiteral("Checar Instrução"));
    setWindowModality(Qt::ApplicationModal);
    auto *coluna = new QVBoxLayout(this);
    Texto = new QLabel(QStringLiteral("Checando a instrução %1…").arg(instrucao), this);
    coluna->addWidget(Texto);
    Barra = new QProgressBar(this);
    Barra->setRange(0, 0); // busy: how long the server takes is not known
    Barra->setTextVisible(false);
    coluna->addWidget(Barra);
    auto *linha = new QHBoxLayout;
    linha->addStretch();
    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    // As the default button, Cancelar also answers Enter.
    BtnCancelar->setDefault(true);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    linha->addWidget(BtnCancelar);
    coluna->addLayout(linha);
    setMinimumWidth(320);
    // The height is fixed at the layout's natural height; only the width, at least 320, can
    // change.
    setFixedHeight(sizeHint().height());
}

TFolhaSql::TFolhaSql(TDocumento &doc, QWidget *parent) : QWidget(parent), m_doc(doc) {
    setObjectName(QStringLiteral("SheetQuery"));
    auto *layout = new QVBoxLayout(this);

    auto *topo = new QHBoxLayout;
    BtnNovo = new QPushButton(QStringLiteral("Nova Instrução"), this);
    BtnNovo->setObjectName(QStringLiteral("BtnNovo"));
    BtnNovo->setToolTip(QStringLiteral("Nova Instrução SQL"));
    topo->addWidget(BtnNovo);
    topo->addWidget(new QLabel(QStringLiteral("Nome da Instrução :"), this));
    Ed_NomeInst = new QLineEdit(this);
    Ed_NomeInst->setObjectName(QStringLiteral("Ed_NomeInst"));
    // Instruction names are kept in upper case as they are typed.
    Ed_NomeInst->setValidator(ValidadorMaiusculas(Ed_NomeInst));
    topo->addWidget(Ed_NomeInst);
    BtnNomeOk = new QToolButton(this);
    BtnNomeOk->setObjectName(QStringLiteral("BtnNomeOk"));
    BtnNomeOk->setText(QStringLiteral("OK"));
    BtnNomeOk->setToolTip(QStringLiteral("Aplicar o novo nome"));
    topo->addWidget(BtnNomeOk);
    LblSqls = new QLabel(QStringLiteral("Instruções SQLs"), this);
    topo->addWidget(LblSqls);
    Cb_Sqls = new QComboBox(this);
    Cb_Sqls->setObjectName(QStringLiteral("Cb_Sqls"));
    Cb_Sqls->setToolTip(QStringLiteral("Selecione uma Instrução SQL"));
    Cb_Sqls->setMinimumContentsLength(16);
    topo->addWidget(Cb_Sqls);
    BtnExcluir = new QToolButton(this);
    BtnExcluir->setObjectName(QStringLiteral("BtnExcluir"));
    BtnExcluir->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    BtnExcluir->setToolTip(QStringLiteral("Excluir Instrução SQL"));
    topo->addWidget(BtnExcluir);
    BtnCheckInst = new QPushButton(QStringLiteral("Checar Instrução - F9"), this);
    BtnCheckInst->setObjectName(QStringLiteral("BtnCheckInst"));
    BtnCheckInst->setToolTip(QStringLiteral("Checar Instrução SQL"));
    topo->addWidget(BtnCheckInst);
    topo->addStretch(1);
    layout->addLayout(topo);

    auto *meio = new QHBoxLayout;
    PSqls = new QStackedWidget(this);
    PSqls->setObjectName(QStringLiteral("PSqls"));
    // The editors take four parts of the width and the two column lists one.
    meio->addWidget(PSqls, 4);
    auto *listas = new QVBoxLayout;
    PListCampoDB = new QStackedWidget(this);
    PListCampoDB->setObjectName(QStringLiteral("PListCampoDB"));
    PListCampoDBU = new QStackedWidget(this);
    PListCampoDBU->setObjectName(QStringLiteral("PListCampoDBU"));
    listas->addWidget(comTitulo(QStringLiteral("Campos da SQL"), PListCampoDB, this));
    listas->addWidget(comTitulo(QStringLiteral("Campos da Aplicação"), PListCampoDBU, this));
    meio->addLayout(listas, 1);
    layout->addLayout(meio, 1);

    GbSubstituir = new QGroupBox(QStringLiteral("Substituir"), this);
    auto *subst = new QHBoxLayout(GbSubstituir);
    subst->addWidget(new QLabel(QStringLiteral("Antigo"), GbSubstituir));
    edOld = new QLineEdit(GbSubstituir);
    edOld->setObjectName(QStringLiteral("edOld"));
    subst->addWidget(edOld);
    subst->addWidget(new QLabel(QStringLiteral("Novo"), GbSubstituir));
    edNew = new QLineEdit(GbSubstituir);
    edNew->setObjectName(QStringLiteral("edNew"));
    subst->addWidget(edNew);
    BitBtn2 = new QPushButton(QStringLiteral("OK"), GbSubstituir);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    subst->addWidget(BitBtn2);
    subst->addStretch(1);
    subst->addWidget(new QLabel(QStringLiteral("F8 - Lista de Tabelas/Campos"), GbSubstituir));
    layout->addWidget(GbSubstituir);

    // Lista is a child of the sheet but sits in no layout; MostraLista places it by hand over
    // PSqls.
    Lista = new TListaTabelas(this);

    // Returns true only when Pergunta answers rsYes; another function can be assigned in its
    // place.
    Confirma = [](const QString &pergunta) {
        return Pergunta(pergunta, tmConfirmacao, {rsYes, rsNo}, {}, rsNo) == rsYes;
    };

    connect(BtnNovo, &QPushButton::clicked, this, &TFolhaSql::novaInstrucao);
    connect(BtnNomeOk, &QToolButton::clicked, this, &TFolhaSql::aplicaNome);
    connect(Ed_NomeInst, &QLineEdit::returnPressed, this, &TFolhaSql::aplicaNome);
    connect(Cb_Sqls, &QComboBox::textActivated, this, &TFolhaSql::Escolhe);
    connect(BtnExcluir, &QToolButton::clicked, this, &TFolhaSql::exclui);
    connect(BitBtn2, &QPushButton::clicked, this, &TFolhaSql::substitui);
    connect(Lista, &TListaTabelas::cancelada, this, &TFolhaSql::listaCancelada);
    connect(Lista, &TListaTabelas::escolhida, this, &TFolhaSql::listaEscolhida);
    connect(&doc, &TDocumento::sqlsAlteradas, this, &TFolhaSql::Recarrega);
    connect(&doc, &TDocumento::documentoLimpo, this, &TFolhaSql::Recarrega);
    // Builds items for instructions already in the document, then sets the commands to match.
    Recarrega();
    habilita();
}

// Linear search by the cached name, exact and case-sensitive; null when no item has that name.
const TFolhaSql::TItem *TFolhaSql::item(const QString &nome) const {
    for (const TItem &it : m_itens)
        if (it.nome == nome)
            return &it;
    return nullptr;
}

// Matches by widget pointer. With an empty PSqls, currentWidget is null, so Atual and EditorAtual
// get no item.
const TFolhaSql::TItem *TFolhaSql::itemDoEditor(const QWidget *editor) const {
    for (const TItem &it : m_itens)
        if (it.editor == editor)
            return &it;
    return nullptr;
}

// Items are matched by TDocSql pointer, so a renamed instruction keeps its widgets, caret and undo
// history. Each match is moved out of m_itens, so what is left there afterwards are the items
// whose instruction is gone. novo ends as the last instruction created, in document order.
void TFolhaSql::Recarrega() {
    std::vector<TItem> itens;
    const TDocSql *novo = nullptr;
    for (int i = 0; i < m_doc.NumeroSqls(); ++i) {
        TDocSql *s = m_doc.Sql(i);
        auto achado = std::find_if(m_itens.begin(), m_itens.end(),
                                   [s](const TItem &it) { return it.sql == s; });
        if (achado != m_itens.end()) {
            itens.push_back(*achado);
            m_itens.erase(achado);
            continue;
        }
        TItem it{s, new TEditorSql(PSqls), new TListaCampos(PListCampoDB),
                 new TListaCampos(PListCampoDBU), s->Nome};
        PSqls->addWidget(it.editor);
        PListCampoDB->addWidget(it.campos);
        PListCampoDBU->addWidget(it.camposU);
        // What is typed goes into the instruction the editor belongs to,
        // found again by name, which renaming keeps up to date.
        TEditorSql *ed = it.editor;
        // membro selects the list of the TDocSql that receives the lines, for example
        // &TDocSql::Campos for the "Campos da SQL" list. Nothing is written when the editor's item
        // is gone or the document has no instruction of that name.
        auto guarda = [this, ed](QStringList TDocSql::*membro, QPlainTextEdit *origem) {
            const TItem *dono = itemDoEditor(ed);
            if (TDocSql *alvo = dono ? m_doc.ProcuraSql(dono->nome) : nullptr) {
                alvo->*membro = linhasDe(origem);
                m_doc.MarkModified();
            }
        };
        connect(it.editor, &QPlainTextEdit::textChanged, this,
                [guarda, ed] { guarda(&TDocSql::Texto, ed); });
        QPlainTextEdit *campos = it.campos, *camposU = it.camposU;
        connect(campos, &QPlainTextEdit::textChanged, this,
                [guarda, campos] { guarda(&TDocSql::Campos, campos); });
        connect(camposU, &QPlainTextEdit::textChanged, this,
                [guarda, camposU] { guarda(&TDocSql::CamposU, camposU); });
        // Relays F4 together with this instruction's editor.
        connect(it.editor, &TEditorSql::pedeParametros, this,
                [this, ed] { emit pedeParametros(ed); });
        itens.push_back(it);
        novo = s;
    }
    // Editors of removed instructions go at once, so that their names are
    // free again for the next new instruction.
    for (const TItem &velho : m_itens) {
        // The choice is dropped when its instruction is gone.
        if (m_escolhida == velho.sql)
            m_escolhida = nullptr;
        for (QWidget *w :
             {static_cast<QWidget *>(velho.editor), static_cast<QWidget *>(velho.campos),
              static_cast<QWidget *>(velho.camposU)})
            delete w;
    }
    // m_itens now follows the document's order of instructions.
    m_itens = std::move(itens);

    QStringList nomes;
    bool nomeMudou = false;
    // nomeMudou marks the chosen instruction renamed in the document, so the name box must show
    // the new name. The editor's object name follows the instruction's name, and mostraLinhas
    // refreshes the texts without writing them back.
    for (TItem &it : m_itens) {
        const TDocSql *s = it.sql;
        if (it.sql == m_escolhida && it.nome != s->Nome)
            nomeMudou = true;
        it.nome = s->Nome;
        it.editor->setObjectName(s->Nome);
        mostraLinhas(it.editor, s->Texto);
        mostraLinhas(it.campos, s->Campos);
        mostraLinhas(it.camposU, s->CamposU);
        nomes << s->Nome;
    }
    // Cb_Sqls is refilled with its signals blocked, so clearing and adding emit no selection
    // changes.
    nomes.sort(Qt::CaseInsensitive);
    {
        const QSignalBlocker bloqueio(Cb_Sqls);
        Cb_Sqls->clear();
        Cb_Sqls->addItems(nomes);
    }
    const bool tem = !m_itens.empty();
    LblSqls->setEnabled(tem);
    Cb_Sqls->setEnabled(tem);
    // Setting nomeMudou makes the name box show the new instruction's name.
    if (novo) {
        // The last new instruction is in front and chosen.
        m_escolhida = novo;
        nomeMudou = true;
        for (const TItem &it : m_itens)
            if (it.sql == novo)
                poeNaFrente(it);
    }
    const QString escolhida = Escolhida();
    // findText gives -1 when the name is not in the box, leaving nothing selected.
    Cb_Sqls->setCurrentIndex(escolhida.isEmpty() ? -1 : Cb_Sqls->findText(escolhida));
    // A name being typed stays in the box while nothing changes the choice.
    if (escolhida.isEmpty())
        Ed_NomeInst->clear();
    else if (nomeMudou)
        Ed_NomeInst->setText(escolhida);
    // With no instructions there is no editor for the list to serve.
    if (!tem)
        Lista->hide();
}

// The three stacks switch together, so the lists shown always belong to the editor in front.
void TFolhaSql::poeNaFrente(const TItem &it) {
    PSqls->setCurrentWidget(it.editor);
    PListCampoDB->setCurrentWidget(it.campos);
    PListCampoDBU->setCurrentWidget(it.camposU);
}

void TFolhaSql::LimpaEscolha() {
    m_escolhida = nullptr;
    Cb_Sqls->setCurrentIndex(-1);
    Ed_NomeInst->clear();
}

// An unknown name changes nothing.
void TFolhaSql::Escolhe(const QString &nome) {
    const TItem *it = item(nome);
    if (!it)
        return;
    m_escolhida = it->sql;
    poeNaFrente(*it);
    Cb_Sqls->setCurrentIndex(Cb_Sqls->findText(nome));
    Ed_NomeInst->setText(nome);
    BtnExcluir->setEnabled(true);
}

// Comes from the cached names, so it is "" when nothing is chosen or the choice is no longer among
// the items.
QString TFolhaSql::Escolhida() const {
    for (const TItem &it : m_itens)
        if (it.sql == m_escolhida)
            return it.nome;
    return {};
}

// This can differ from Escolhida: LimpaEscolha clears the choice but leaves the editor in front.
QString TFolhaSql::Atual() const {
    const TItem *it = itemDoEditor(PSqls->currentWidget());
    return it ? it->nome : QString();
}

QPlainTextEdit *TFolhaSql::Editor(const QString &nome) const {
    const TItem *it = item(nome);
    return it ? it->editor : nullptr;
}

TEditorSql *TFolhaSql::EditorAtual() const {
    const TItem *it = itemDoEditor(PSqls->currentWidget());
    return it ? it->editor : nullptr;
}

QPlainTextEdit *TFolhaSql::CamposSql(const QString &nome) const {
    const TItem *it = item(nome);
    return it ? it->campos : nullptr;
}

QPlainTextEdit *TFolhaSql::CamposAplicacao(const QString &nome) const {
    const TItem *it = item(nome);
    return it ? it->camposU : nullptr;
}

// BtnNovo is always enabled; the other commands follow whether any instruction exists, and
// BtnCheckInst is not touched here.
void TFolhaSql::habilita() {
    const bool tem = !m_itens.empty();
    BtnNovo->setEnabled(true);
    for (QWidget *w :
         std::initializer_list<QWidget *>{Ed_NomeInst, BtnNomeOk, BtnExcluir, LblSqls, Cb_Sqls})
        w->setEnabled(tem);
    if (!tem)
        Ed_NomeInst->clear();
}

void TFolhaSql::Entra() {
    habilita();
    Lista->hide();
}

// PSqls and Lista are both children of the sheet, so PSqls's geometry is already in Lista's
// coordinates.
void TFolhaSql::MostraLista(TListaTabelas::TModo modo, const QStringList &linhas,
                            const QString &escolher) {
    // In front of the editors, at the right of their area, so that the
    // text being written stays in sight.
    const QRect area = PSqls->geometry();
    // Example: an area 600 wide gives a list 360 wide whose right edge is 16 px inside the area,
    // and a list 18 px shorter than the area.
    const int largura = std::min(area.width(), 360);
    Lista->setGeometry(area.right() - largura - 16, area.top() + 1, largura, area.height() - 18);
    Lista->Mostra(modo, linhas, escolher);
}

// On an EErro the message is shown and nothing else changes. On success, the editor in front gets
// the focus.
void TFolhaSql::novaInstrucao() {
    try {
        NovaInstrucao(m_doc);
    } catch (const EErro &e) {
        MensagemErro(e.mensagem());
        return;
    }
    habilita();
    if (TEditorSql *ed = EditorAtual())
        ed->setFocus();
}

// Nothing happens when no instruction is chosen. A result that converts to true ends here. On
// failure, a duplicate name is shown as an error, any other non-empty message goes to the
// document's Aviso when it is set, and in every failure the name box goes back to the old name.
void TFolhaSql::aplicaNome() {
    const QString antigo = Escolhida();
    if (antigo.isEmpty())
        return;
    const TResultadoEdicao r = RenomeiaInstrucao(m_doc, antigo, Ed_NomeInst->text());
    if (r)
        return;
    if (r.mensagem == MsgNomeSqlExiste)
        MensagemErro(r.mensagem);
    else if (!r.mensagem.isEmpty() && m_doc.Aviso)
        m_doc.Aviso(r.mensagem);
    Ed_NomeInst->setText(antigo);
}

// ExcluiInstrucao receives Confirma. When it returns false the choice stays; otherwise the choice
// is cleared and the commands are set again.
void TFolhaSql::exclui() {
    const QString nome = Escolhida();
    if (nome.isEmpty() || !ExcluiInstrucao(m_doc, nome, Confirma))
        return;
    LimpaEscolha();
    habilita();
}

// Replaces in the chosen instruction, which is not always the one in front.
void TFolhaSql::substitui() {
    const QString nome = Escolhida();
    if (nome.isEmpty())
        return;
    try {
        Substituir(m_doc, nome, edOld->text(), edNew->text());
    } catch (const EErro &e) {
        MensagemErro(e.mensagem());
    }
}

void TFolhaSql::listaCancelada() {
    if (TEditorSql *ed = EditorAtual())
        ed->setFocus();
}

// In Tabelas mode an empty row counts as cancelling. A table is stored upper-cased, and its
// columns are asked for without giving back the focus. In Colunas mode a non-empty row is stored
// and its text goes in at the caret, and the editor gets the focus back either way.
void TFolhaSql::listaEscolhida(TListaTabelas::TModo modo, const QString &linha) {
    if (modo == TListaTabelas::Tabelas) {
        if (linha.isEmpty())
            return listaCancelada();
        UltimaTabela = linha.toUpper();
        emit pedeColunas(UltimaTabela);
        return;
    }
    TEditorSql *ed = EditorAtual();
    if (!linha.isEmpty()) {
        UltimaColuna = linha;
        if (ed)
            ed->Insere(TextoColunaDaLista(linha));
    }
    if (ed)
        ed->setFocus();
}
