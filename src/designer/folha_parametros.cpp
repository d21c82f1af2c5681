/*
 * Builds the report-parameter sheet: a group box with four row buttons, the grid SG_Param, a
 * hidden list of predefined names and a type menu. Until Liga runs, the buttons are disabled and
 * the grid takes no edits. Liga stores the document, enables them, and wires every cell change,
 * grid key signal, button and menu action to document functions (DefineCelula, InserirLinha,
 * RemoverLinha and others), which return the cell to move to. Grid rows count from 0 while those
 * functions count from 1, so LinhaAtual adds one and vaiPara takes it off again. Mostra redraws
 * the grid from doc.Parametros with its signals blocked, so a redraw never writes back into the
 * document.
 */
#include "designer/folha_parametros.h"

#include "designer/documento.h"
#include "designer/folha_sql.h"
#include "designer/parametros_gerais.h"
#include "widgets/showmsg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
// The cell editor: names are typed in upper case, and Return or Enter ends
// the edit and goes on to the next cell as it does outside an edit.
class TEditorCelula : public QStyledItemDelegate {
public:
    // Keeps the grid so the editor's key handling can emit the grid's own signals.
    TEditorCelula(TGradeParametros *grade) : QStyledItemDelegate(grade), m_grade(grade) {}

    // Only the name column (1) gets the upper-case validator. Editors of other columns, and
    // editors that are not line edits (the cast gives null), are returned as the default delegate
    // made them.
    QWidget *createEditor(QWidget *pai, const QStyleOptionViewItem &opt,
                          const QModelIndex &indice) const override {
        QWidget *ed = QStyledItemDelegate::createEditor(pai, opt, indice);
        if (auto *linha = qobject_cast<QLineEdit *>(ed); linha && indice.column() == 1)
            linha->setValidator(ValidadorMaiusculas(linha));
        return ed;
    }

protected:
    // Return, Enter and F4 first commit the typed text and close the editor, then emit the same
    // grid signal the key sends outside an edit. The commit comes first so that itemChanged has
    // already reached the document before the cursor moves or a list opens. Returning true keeps
    // the default delegate from also handling the key.
    bool eventFilter(QObject *o, QEvent *e) override {
        auto *ed = qobject_cast<QWidget *>(o);
        if (ed && e->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent *>(e)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                emit commitData(ed);
                emit closeEditor(ed, QAbstractItemDelegate::NoHint);
                emit m_grade->enter();
                return true;
            }
            if (tecla == Qt::Key_F4) {
                emit commitData(ed);
                emit closeEditor(ed, QAbstractItemDelegate::NoHint);
                emit m_grade->f4();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(o, e);
    }

private:
    TGradeParametros *m_grade;
};
} // namespace

// These three keys become the grid's signals and are not passed to QTableWidget, so its own
// handling of them never runs; every other key goes through unchanged.
void TGradeParametros::keyPressEvent(QKeyEvent *e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit enter();
        return;
    case Qt::Key_Insert:
        emit inserir();
        return;
    case Qt::Key_F4:
        emit f4();
        return;
    default:
        QTableWidget::keyPressEvent(e);
    }
}

TFolhaParametros::TFolhaParametros(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SheetParametros"));
    auto *layout = new QVBoxLayout(this);
    GbParametros = new QGroupBox(QStringLiteral("Lista de Parâmetros"), this);
    auto *gl = new QVBoxLayout(GbParametros);
    auto *botoes = new QHBoxLayout;
    // Each entry fills a member pointer and gives the object name, caption and tooltip; the loop
    // creates the buttons left to right in this order.
    const struct {
        QPushButton **botao;
        const char *nome, *texto, *dica;
    } defs[] = {{&BtnLimpar, "BtnLimpar", "Limpar", "Limpar Parâmetros"},
                {&BtnMais, "BtnMais", "+", "Inserir nova linha"},
                {&BtnAcima, "BtnAcima", "^", "Inserir nova linha acima"},
                {&BtnMenos, "BtnMenos", "-", "Remover linha"}};
    for (const auto &d : defs) {
        *d.botao = new QPushButton(QString::fromUtf8(d.texto), GbParametros);
        (*d.botao)->setObjectName(QLatin1String(d.nome));
        (*d.botao)->setToolTip(QString::fromUtf8(d.dica));
        // Until the sheet is tied to a document there is nothing to edit.
        (*d.botao)->setEnabled(false);
        botoes->addWidget(*d.botao);
    }
    botoes->addStretch(1);
    gl->addLayout(botoes);

    // One empty row to start; Mostra later sets the count from the document.
    SG_Param = new TGradeParametros(1, ColunasParametro, GbParametros);
    SG_Param->setObjectName(QStringLiteral("SG_Param"));
    SG_Param->setHorizontalHeaderLabels(TitulosParametros());
    SG_Param->horizontalHeader()->setMinimumSectionSize(11);
    const QList<int> larguras = LargurasParametros();
    // The set widths, or as wide as a heading needs where the screen's font
    // would cut it.
    for (int c = 0; c < ColunasParametro; ++c)
        SG_Param->setColumnWidth(
            c, std::max(larguras.value(c), SG_Param->horizontalHeader()->sectionSizeHint(c)));
    SG_Param->verticalHeader()->hide();
    SG_Param->verticalHeader()->setDefaultSectionSize(17);
    SG_Param->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing is switched on only by Liga, once there is a document to write to.
    SG_Param->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SG_Param->setItemDelegate(new TEditorCelula(SG_Param));
    gl->addWidget(SG_Param, 1);
    layout->addWidget(GbParametros);

    PMn_Param = new QMenu(this);
    PMn_Param->setObjectName(QStringLiteral("PMn_Param"));
    // A child of the sheet rather than of the grid, so f4 positions it in the sheet's coordinates
    // over the grid.
    LP = new QListWidget(this);
    LP->setObjectName(QStringLiteral("LP"));
    LP->hide();

    // The two defaults differ only in the last argument given to Pergunta (rsYes or rsNo); each
    // counts as consent only when the answer is rsYes. Both members can be replaced so a caller
    // answers without a box.
    ConfirmaLimpar = [](const QString &p) {
        return Pergunta(p, tmAtencao, {rsYes, rsNo}, {}, rsYes) == rsYes;
    };
    ConfirmaRemover = [](const QString &p) {
        return Pergunta(p, tmAtencao, {rsYes, rsNo}, {}, rsNo) == rsYes;
    };
}

namespace {
// The predefined list takes its choice with F4, Return, Enter or a double
// click, and goes away with Escape.
class TFiltroLista : public QObject {
public:
    // Parented to the list, so the filter is deleted with it. fim(true) takes the current item;
    // fim(false) dismisses the list.
    TFiltroLista(QListWidget *lista, std::function<void(bool tomar)> fim)
        : QObject(lista), m_fim(std::move(fim)) {}

protected:
    // Only key presses are handled and all other events pass through; a double click is wired
    // separately in Liga.
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        switch (static_cast<QKeyEvent *>(e)->key()) {
        case Qt::Key_F4:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_fim(true);
            return true;
        case Qt::Key_Escape:
            m_fim(false);
            return true;
        default:
            return false;
        }
    }

private:
    std::function<void(bool)> m_fim;
};
} // namespace

void TFolhaParametros::Liga(TDocumento &doc, const QStringList &lp, const QStringList &lpd) {
    m_doc = &doc;
    LP->clear();
    LP->addItems(lp);
    LPD = lpd;
    SG_Param->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed);
    for (QPushButton *b : {BtnLimpar, BtnMais, BtnAcima, BtnMenos})
        b->setEnabled(true);

    // Each action captures its index i, and TipoDoMenu(i) turns it into the text written into the
    // current cell.
    const QStringList tipos = ItensMenuTipo();
    for (int i = 0; i < tipos.size(); ++i)
        connect(PMn_Param->addAction(tipos[i]), &QAction::triggered, this, [this, i] {
            DefineCelula(*m_doc, {LinhaAtual(), ColunaAtual()}, TipoDoMenu(i));
        });

    // The item's row is 0-based, so one is added for the document. Mostra blocks signals, so this
    // fires only for edits the user makes.
    connect(SG_Param, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) {
        DefineCelula(*m_doc, {it->row() + 1, it->column()}, it->text());
    });
    connect(SG_Param, &TGradeParametros::enter, this, [this] {
        const TCelulaGrade c = TeclaEnterGrade({LinhaAtual(), ColunaAtual()});
        vaiPara(c.linha, c.coluna);
    });
    // Shared by the Insert key and the "+" button, so both add a row the same way.
    auto inserir = [this] {
        const TCelulaGrade c = InserirLinha(*m_doc);
        vaiPara(c.linha, c.coluna);
    };
    connect(SG_Param, &TGradeParametros::inserir, this, inserir);
    connect(BtnMais, &QPushButton::clicked, this, inserir);
    connect(BtnAcima, &QPushButton::clicked, this, [this] {
        const TCelulaGrade c = InserirLinhaAcima(*m_doc, {LinhaAtual(), ColunaAtual()});
        vaiPara(c.linha, c.coluna);
    });
    connect(BtnMenos, &QPushButton::clicked, this, [this] {
        const TCelulaGrade c = RemoverLinha(*m_doc, {LinhaAtual(), ColunaAtual()}, ConfirmaRemover);
        vaiPara(c.linha, c.coluna);
    });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] {
        const TCelulaGrade c =
            LimparParametros(*m_doc, {LinhaAtual(), ColunaAtual()}, ConfirmaLimpar);
        vaiPara(c.linha, c.coluna);
    });
    connect(SG_Param, &TGradeParametros::f4, this, &TFolhaParametros::f4);
    // Escape hides the list and gives focus back to the grid without changing the cell.
    LP->installEventFilter(new TFiltroLista(LP, [this](bool tomar) {
        if (tomar) {
            tomaPredefinido();
        } else {
            LP->hide();
            SG_Param->setFocus();
        }
    }));
    connect(LP, &QListWidget::itemDoubleClicked, this, &TFolhaParametros::tomaPredefinido);
    // Shows the document's rows at once, without waiting for the first edit.
    Mostra(doc);
}

// No current row (-1) counts as the first data row. Example: currentRow 2 gives 3, and -1 gives 1.
int TFolhaParametros::LinhaAtual() const {
    return std::max(0, SG_Param->currentRow()) + 1;
}

// No current column (-1) counts as column 0.
int TFolhaParametros::ColunaAtual() const {
    return std::max(0, SG_Param->currentColumn());
}

// Undoes the shift made by LinhaAtual: linha 3 selects grid row 2.
void TFolhaParametros::vaiPara(int linha, int coluna) {
    SG_Param->setCurrentCell(linha - 1, coluna);
    SG_Param->setFocus();
}

// With no current row nothing opens. Column 3 pops the type menu; column 1 shows the predefined
// list, or takes its choice when it is already open; other columns do nothing.
void TFolhaParametros::f4() {
    const int linha = SG_Param->currentRow();
    if (linha < 0)
        return;
    const QRect celula = SG_Param->visualRect(SG_Param->model()->index(linha, 0));
    // Just below the current row.
    const int abaixo = SG_Param->viewport()->mapTo(SG_Param, celula.bottomLeft()).y() + 1;
    switch (SG_Param->currentColumn()) {
    case 3:
        PMn_Param->popup(SG_Param->mapToGlobal(QPoint(260, abaixo)));
        break;
    case 1:
        if (LP->isVisible()) {
            tomaPredefinido();
            break;
        }
        {
            const QPoint canto = SG_Param->mapTo(this, QPoint(12, abaixo));
            LP->setGeometry(canto.x(), canto.y(), 260, 160);
            // Grid row r shows doc.Parametros[r] (see Mostra), so the 0-based row indexes the list
            // directly; value(1) is the name column. There is no name when there is no document or
            // no such row.
            const QString nome = m_doc ? m_doc->Parametros.value(linha).value(1) : QString();
            const QList<QListWidgetItem *> achados = LP->findItems(nome, Qt::MatchExactly);
            // An exact match is preselected; otherwise nothing is, so a second F4 without a pick
            // only closes the list.
            if (nome.isEmpty() || achados.isEmpty())
                LP->setCurrentRow(-1);
            else
                LP->setCurrentItem(achados.first());
            LP->show();
            LP->raise();
            LP->setFocus();
        }
        break;
    default:
        break;
    }
}

// The list is hidden first. A choice is taken only when an item is current and selected; the full
// name list, the prompt texts LPD and the chosen index go to EscolhePredefinido for the current
// row.
void TFolhaParametros::tomaPredefinido() {
    LP->hide();
    const int escolhido = LP->currentRow();
    if (m_doc && escolhido >= 0 && LP->currentItem() && LP->currentItem()->isSelected())
        EscolhePredefinido(
            *m_doc, LinhaAtual(),
            [this] {
                QStringList nomes;
                for (int i = 0; i < LP->count(); ++i)
                    nomes << LP->item(i)->text();
                return nomes;
            }(),
            LPD, escolhido);
    SG_Param->setFocus();
}

// Items are created once per cell and reused afterwards. Text is set only where it differs, so
// unchanged cells are left alone.
void TFolhaParametros::Mostra(const TDocumento &doc) {
    const QList<TLinhaParametro> &linhas = doc.Parametros;
    const QSignalBlocker bloqueio(SG_Param);
    const int linhaAtual = SG_Param->currentRow(), colunaAtual = SG_Param->currentColumn();
    // Always at least one row, so there is a cell to type in: no parameters give 1 empty row,
    // three give 3.
    SG_Param->setRowCount(std::max<int>(1, static_cast<int>(linhas.size())));
    for (int r = 0; r < SG_Param->rowCount(); ++r)
        for (int c = 0; c < ColunasParametro; ++c) {
            const QString texto = linhas.value(r).value(c);
            QTableWidgetItem *it = SG_Param->item(r, c);
            if (!it) {
                it = new QTableWidgetItem(texto);
                // The row marker is never typed into.
                if (c == 0)
                    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
                SG_Param->setItem(r, c, it);
            } else if (it->text() != texto) {
                it->setText(texto);
            }
        }
    // The previous cell is restored only if its row still exists after the count changed.
    if (linhaAtual >= 0 && linhaAtual < SG_Param->rowCount())
        SG_Param->setCurrentCell(linhaAtual, std::max(0, colunaAtual));
}
