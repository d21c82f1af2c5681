#include "designer/folha_sql.h"

#include "designer/documento.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The light yellow of the column lists.
const QColor kAmarelo(0xFF, 0xFF, 0xDA);

QPlainTextEdit *novaLista(const QStringList &linhas, QWidget *pai) {
    auto *l = new QPlainTextEdit(pai);
    QPalette p = l->palette();
    p.setColor(QPalette::Base, kAmarelo);
    l->setPalette(p);
    l->setPlainText(linhas.join(QLatin1Char('\n')));
    l->setLineWrapMode(QPlainTextEdit::NoWrap);
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Shown as loaded: edits here would not reach the report.
    l->setReadOnly(true);
    return l;
}

QWidget *comTitulo(const QString &titulo, QStackedWidget *pilha, QWidget *pai) {
    auto *caixa = new QGroupBox(titulo, pai);
    auto *l = new QVBoxLayout(caixa);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(pilha);
    return caixa;
}
} // namespace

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
    Ed_NomeInst->setReadOnly(true);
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

    Lista = new QListWidget(this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->hide();

    // Instruction editing, checking and replacing come with the sheet's own
    // commands; until then the sheet shows what the report holds.
    for (QWidget *w :
         std::initializer_list<QWidget *>{BtnNovo, BtnNomeOk, BtnExcluir, BtnCheckInst, BitBtn2})
        w->setEnabled(false);

    connect(Cb_Sqls, &QComboBox::textActivated, this, &TFolhaSql::Escolhe);
    connect(&doc, &TDocumento::sqlsAlteradas, this, &TFolhaSql::Recarrega);
    connect(&doc, &TDocumento::documentoLimpo, this, &TFolhaSql::Recarrega);
    Recarrega();
}

void TFolhaSql::Recarrega() {
    for (QStackedWidget *p : {PSqls, PListCampoDB, PListCampoDBU})
        while (p->count() > 0) {
            QWidget *w = p->widget(0);
            p->removeWidget(w);
            delete w;
        }
    Cb_Sqls->clear();
    QStringList nomes;
    for (int i = 0; i < m_doc.NumeroSqls(); ++i) {
        const TDocSql &s = *m_doc.Sql(i);
        nomes << s.Nome;
        auto *ed = new QPlainTextEdit(PSqls);
        ed->setObjectName(s.Nome);
        QFont f(QStringLiteral("Courier New"));
        f.setPointSize(10);
        ed->setFont(f);
        ed->setLineWrapMode(QPlainTextEdit::NoWrap);
        ed->setPlainText(s.Texto.join(QLatin1Char('\n')));
        ed->setReadOnly(true);
        PSqls->addWidget(ed);
        PListCampoDB->addWidget(novaLista(s.Campos, PListCampoDB));
        PListCampoDBU->addWidget(novaLista(s.CamposU, PListCampoDBU));
    }
    nomes.sort(Qt::CaseInsensitive);
    Cb_Sqls->addItems(nomes);
    const bool tem = m_doc.NumeroSqls() > 0;
    LblSqls->setEnabled(tem);
    Cb_Sqls->setEnabled(tem);
    // The last instruction is in front.
    Escolhe(tem ? m_doc.Sql(m_doc.NumeroSqls() - 1)->Nome : QString());
}

void TFolhaSql::LimpaEscolha() {
    Cb_Sqls->setCurrentIndex(-1);
    Ed_NomeInst->clear();
}

void TFolhaSql::Escolhe(const QString &nome) {
    int indice = -1;
    for (int i = 0; i < m_doc.NumeroSqls(); ++i)
        if (m_doc.Sql(i)->Nome == nome)
            indice = i;
    Cb_Sqls->setCurrentIndex(Cb_Sqls->findText(nome));
    Ed_NomeInst->setText(indice >= 0 ? nome : QString());
    if (indice >= 0)
        for (QStackedWidget *p : {PSqls, PListCampoDB, PListCampoDBU})
            p->setCurrentIndex(indice);
}

QString TFolhaSql::Atual() const {
    return Ed_NomeInst->text();
}

QPlainTextEdit *TFolhaSql::Editor(const QString &nome) const {
    for (int i = 0; i < PSqls->count(); ++i)
        if (PSqls->widget(i)->objectName() == nome)
            return qobject_cast<QPlainTextEdit *>(PSqls->widget(i));
    return nullptr;
}
