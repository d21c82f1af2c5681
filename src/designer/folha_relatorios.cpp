/*
 * Builds the opening sheet. The left side holds a read-only directory box with an open button
 * above TListaRelatorios, the report list; the right side holds the general-settings group and an
 * observations editor. The list is filled from ListaComCabecalhos over ListaRelatorios(diretorio),
 * and each item carries a flag in a custom data role marking heading rows. The delegate paints
 * those rows red on white, Linha skips them, and abrir never reports them. MostraConfiguracoes
 * copies the document's settings into the controls without their change signals reaching the
 * document.
 */
#include "designer/folha_relatorios.h"

#include "base/uutils.h"
#include "designer/documento.h"
#include "designer/folha_sql.h"
#include "designer/lista_relatorios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Rows are 14 pixels high, or as high as the font's lines where the font
// that stands in for Courier New is taller, so that no row cuts the
// descenders of the one above.
constexpr int kAlturaLinha = 14;
// Item data role that holds whether a row is a heading; UserRole + 1 keeps it clear of Qt's own
// roles.
constexpr int kPapelCabecalho = Qt::UserRole + 1;

class TDesenhoLista : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Width comes from the default delegate; height is max(14, font line height). A 17-pixel font
    // gives 17, and a 12-pixel font gives 14.
    QSize sizeHint(const QStyleOptionViewItem &opt, const QModelIndex &i) const override {
        return {QStyledItemDelegate::sizeHint(opt, i).width(),
                std::max(kAlturaLinha, QFontMetrics(opt.font).height())};
    }

    // The delegate draws rows itself, with no focus frame or icon. Headings are red on white and
    // bold only when selected; other selected rows are white and bold on navy (0,0,0x80); all
    // remaining rows use the palette's Base and Text.
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &i) const override {
        const bool cabecalho = i.data(kPapelCabecalho).toBool();
        const bool selecionada = opt.state & QStyle::State_Selected;
        QFont f = opt.font;
        QColor fundo = opt.palette.color(QPalette::Base);
        QColor tinta = opt.palette.color(QPalette::Text);
        if (cabecalho) {
            fundo = Qt::white;
            tinta = Qt::red;
            f.setBold(selecionada);
        } else if (selecionada) {
            fundo = QColor(0x00, 0x00, 0x80);
            tinta = Qt::white;
            f.setBold(true);
        }
        p->save();
        p->fillRect(opt.rect, fundo);
        p->setFont(f);
        p->setPen(tinta);
        // The text from the row's top-left corner, clipped to the row.
        p->setClipRect(opt.rect);
        // The baseline sits one ascent below the row's top, so the text starts at the top-left
        // corner.
        p->drawText(opt.rect.topLeft() + QPoint(0, QFontMetrics(f).ascent()),
                    i.data(Qt::DisplayRole).toString());
        // Restores the painter so the font, pen and clip do not carry over to the next row.
        p->restore();
    }
};
} // namespace

// ---- TListaRelatorios ----

TListaRelatorios::TListaRelatorios(QWidget *parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("LBRelatorios"));
    QFont f(QStringLiteral("Courier New"));
    f.setPointSize(11);
    setFont(f);
    setFrameShape(QFrame::NoFrame);
    // Uniform sizes let the view measure a single row for all of them, which holds because
    // sizeHint's height depends only on the font.
    setUniformItemSizes(true);
    setItemDelegate(new TDesenhoLista(this));
}

// Clears the list and rebuilds it, tagging each item with its heading flag.
void TListaRelatorios::Lista(const QString &diretorio) {
    clear();
    for (const TItemListaRelatorios &it : ListaComCabecalhos(ListaRelatorios(diretorio))) {
        auto *item = new QListWidgetItem(it.Texto, this);
        item->setData(kPapelCabecalho, it.Cabecalho);
    }
}

// Static; a null item counts as no heading.
bool TListaRelatorios::EhCabecalho(const QListWidgetItem *item) {
    return item && item->data(kPapelCabecalho).toBool();
}

// Returns the first report row whose text matches exactly, skipping headings even when their text
// is the same, or -1 when there is none.
int TListaRelatorios::Linha(const QString &nome) const {
    for (int i = 0; i < count(); ++i)
        if (!EhCabecalho(item(i)) && item(i)->text() == nome)
            return i;
    return -1;
}

// Return or Enter on a report row emits abrir; on a heading or with no current item the key is
// swallowed. All other keys go to QListWidget.
void TListaRelatorios::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QListWidgetItem *it = currentItem();
        if (it && !EhCabecalho(it))
            emit abrir(it->text());
        return;
    }
    QListWidget::keyPressEvent(e);
}

// The base handler runs first so the selection is updated. A left-button release over a report row
// then opens it, so a single click is enough; the item is the one under the release point.
void TListaRelatorios::mouseReleaseEvent(QMouseEvent *e) {
    QListWidget::mouseReleaseEvent(e);
    QListWidgetItem *it = itemAt(e->position().toPoint());
    if (it && !EhCabecalho(it) && e->button() == Qt::LeftButton)
        emit abrir(it->text());
}

// ---- TFolhaRelatorios ----

TFolhaRelatorios::TFolhaRelatorios(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SheetInicial"));
    auto *layout = new QHBoxLayout(this);

    // Left: the directory and its reports.
    auto *esquerda = new QVBoxLayout;
    auto *linhaPath = new QHBoxLayout;
    Ed_Path = new QLineEdit(this);
    Ed_Path->setObjectName(QStringLiteral("Ed_Path"));
    // Read-only and disabled: the box only shows the directory.
    Ed_Path->setReadOnly(true);
    Ed_Path->setEnabled(false);
    BtnAbrir = new QToolButton(this);
    BtnAbrir->setObjectName(QStringLiteral("BtnAbrir"));
    BtnAbrir->setText(QStringLiteral("Abrir relatórios"));
    BtnAbrir->setToolTip(QStringLiteral("Abrir relatórios"));
    BtnAbrir->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    BtnAbrir->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    linhaPath->addWidget(Ed_Path, 1);
    linhaPath->addWidget(BtnAbrir);
    esquerda->addLayout(linhaPath);
    LBRelatorios = new TListaRelatorios(this);
    esquerda->addWidget(LBRelatorios, 1);
    layout->addLayout(esquerda, 2);

    // Right: the general settings and the observations.
    auto *direita = new QVBoxLayout;
    GbConfiguracoes = new QGroupBox(QStringLiteral("Configurações Gerais"), this);
    // Four columns: label and control pairs sit at columns 0–1 and 2–3.
    auto *form = new QGridLayout(GbConfiguracoes);
    Cb_SqlDetalhe = new QComboBox(GbConfiguracoes);
    Cb_SqlDetalhe->setObjectName(QStringLiteral("Cb_SqlDetalhe"));
    Cb_SqlDetalhe->setToolTip(QStringLiteral("Escolha a SQL Detalhe"));
    cb_SqlGrupo = new QComboBox(GbConfiguracoes);
    cb_SqlGrupo->setObjectName(QStringLiteral("cb_SqlGrupo"));
    cb_SqlGrupo->setToolTip(QStringLiteral("Escolha a SQL Detalhe"));
    Ed_CampoGrupo = new QLineEdit(GbConfiguracoes);
    Ed_CampoGrupo->setObjectName(QStringLiteral("Ed_CampoGrupo"));
    Ed_CampoGrupo->setValidator(ValidadorMaiusculas(Ed_CampoGrupo));
    Cb_TamDoc = new QComboBox(GbConfiguracoes);
    Cb_TamDoc->setObjectName(QStringLiteral("Cb_TamDoc"));
    Cb_TamDoc->setToolTip(QStringLiteral("Escolha o tipo do Papel"));
    Cb_TamDoc->addItems(
        {QStringLiteral("Carta"), QStringLiteral("A4"), QStringLiteral("Personalizado")});
    Ed_AlturaRel = new QSpinBox(GbConfiguracoes);
    Ed_AlturaRel->setObjectName(QStringLiteral("Ed_AlturaRel"));
    Ed_LarguraRel = new QSpinBox(GbConfiguracoes);
    Ed_LarguraRel->setObjectName(QStringLiteral("Ed_LarguraRel"));
    // Range 0..180; 64 and 81 are shown until a document sets its own values.
    for (QSpinBox *s : {Ed_AlturaRel, Ed_LarguraRel})
        s->setRange(0, 180);
    Ed_AlturaRel->setValue(64);
    Ed_LarguraRel->setValue(81);
    // rotulo captures linha by reference, so every pair lands on the current row and ++linha
    // starts the next one.
    int linha = 0;
    auto rotulo = [&](const QString &texto, QWidget *w, int coluna = 0) {
        form->addWidget(new QLabel(texto, GbConfiguracoes), linha, coluna);
        form->addWidget(w, linha, coluna + 1);
    };
    rotulo(QStringLiteral("Sql Detalhe"), Cb_SqlDetalhe);
    rotulo(QStringLiteral("Sql Grupo"), cb_SqlGrupo, 2);
    ++linha;
    rotulo(QStringLiteral("Campos de Grupo"), Ed_CampoGrupo);
    // The paper size has no label and takes column 3 of the row with "Campos de Grupo".
    form->addWidget(Cb_TamDoc, linha, 3);
    ++linha;
    rotulo(QStringLiteral("Altura"), Ed_AlturaRel);
    rotulo(QStringLiteral("Largura"), Ed_LarguraRel, 2);
    ++linha;
    chk_DesBanda = new QCheckBox(
        QStringLiteral("Desabilitar Bandas Cabeçalho de Coluna para Bandas de Grupo"), this);
    chk_AlinharS = new QCheckBox(QStringLiteral("Alinhar Sumário no Rodapé"), this);
    chk_AlinharBP = new QCheckBox(QStringLiteral("Alinhar Baixo de Página no Rodapé"), this);
    chkCont = new QCheckBox(QStringLiteral("Relatório Contínuo (não quebra página)"), this);
    chkConts = new QCheckBox(
        QStringLiteral("Relatórios Contínuo (não quebra página no fim do relatório)"), this);
    const QList<QPair<QCheckBox *, const char *>> caixas = {{chk_DesBanda, "chk_DesBanda"},
                                                            {chk_AlinharS, "chk_AlinharS"},
                                                            {chk_AlinharBP, "chk_AlinharBP"},
                                                            {chkCont, "chkCont"},
                                                            {chkConts, "chkConts"}};
    // The boxes are created under the sheet and then moved into the group box; each takes its own
    // row across all four columns.
    for (const auto &[caixa, nome] : caixas) {
        caixa->setObjectName(QLatin1String(nome));
        caixa->setParent(GbConfiguracoes);
        form->addWidget(caixa, linha++, 0, 1, 4);
    }
    BtnCancel = new QPushButton(QStringLiteral("Cancelar Alterações"), GbConfiguracoes);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setToolTip(QStringLiteral("Cancela as alterações feitas"));
    // Column 3 of the row after the last check box.
    form->addWidget(BtnCancel, linha, 3);
    direita->addWidget(GbConfiguracoes);

    GbObservacoes = new QGroupBox(QStringLiteral("Observações"), this);
    auto *obs = new QVBoxLayout(GbObservacoes);
    MMObservacao = new QPlainTextEdit(GbObservacoes);
    MMObservacao->setObjectName(QStringLiteral("MMObservacao"));
    obs->addWidget(MMObservacao);
    direita->addWidget(GbObservacoes, 1);
    layout->addLayout(direita, 3);
}

void TFolhaRelatorios::MostraConfiguracoes(const TDocumento &doc) {
    // Showing the document is not editing it: no control reports a change.
    const QSignalBlocker b1(Cb_SqlDetalhe), b2(cb_SqlGrupo), b3(Ed_CampoGrupo), b4(Cb_TamDoc),
        b5(Ed_AlturaRel), b6(Ed_LarguraRel), b7(MMObservacao);
    const TConfiguracoesGerais &c = doc.Config;
    // The detail and group choices list the instructions in creation order.
    QStringList sqls;
    for (int i = 0; i < doc.NumeroSqls(); ++i)
        sqls << doc.Sql(i)->Nome;
    for (auto [combo, escolha] :
         {std::pair{Cb_SqlDetalhe, c.SqlDetalhe}, std::pair{cb_SqlGrupo, c.SqlGrupo}}) {
        combo->clear();
        combo->addItems(sqls);
        // A saved choice that names no instruction is added as an extra item, so it is still shown
        // rather than lost. An empty choice is not added.
        if (!escolha.isEmpty() && combo->findText(escolha) < 0)
            combo->addItem(escolha);
        combo->setCurrentIndex(combo->findText(escolha));
    }
    // The box keeps what is being typed as long as it gives the same fields
    // (a trailing comma, say).
    if (Separa(Ed_CampoGrupo->text(), QLatin1Char(',')) != doc.GroupFields)
        Ed_CampoGrupo->setText(doc.GroupFields.join(QLatin1Char(',')));
    // A TamDoc value not among the three items gives index -1, so nothing is selected.
    Cb_TamDoc->setCurrentIndex(Cb_TamDoc->findText(c.TamDoc));
    Ed_AlturaRel->setValue(doc.ReportLines);
    Ed_LarguraRel->setValue(doc.ReportColumns);
    // Height and width are editable only for "Personalizado"; "Carta" and "A4" show the document's
    // values disabled.
    const bool personalizado = c.TamDoc == u"Personalizado";
    Ed_AlturaRel->setEnabled(personalizado);
    Ed_LarguraRel->setEnabled(personalizado);
    chk_DesBanda->setChecked(c.CabColGrupo);
    chk_AlinharS->setChecked(c.SumarioRodape);
    chk_AlinharBP->setChecked(c.BaixoRodape);
    chkCont->setChecked(c.RelContinuo);
    chkConts->setChecked(c.RelsContinuo);
    // The text is replaced only when the joined lines differ, so the cursor and undo history
    // survive a redraw that changes nothing.
    if (MMObservacao->toPlainText() != c.Observacao.join(QLatin1Char('\n')))
        MMObservacao->setPlainText(c.Observacao.join(QLatin1Char('\n')));
}
