#include "designer/folha_parametros.h"

#include "designer/documento.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFolhaParametros::TFolhaParametros(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SheetParametros"));
    auto *layout = new QVBoxLayout(this);
    GbParametros = new QGroupBox(QStringLiteral("Lista de Parâmetros"), this);
    auto *gl = new QVBoxLayout(GbParametros);
    auto *botoes = new QHBoxLayout;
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
        // The row commands come with the grid's own editing.
        (*d.botao)->setEnabled(false);
        botoes->addWidget(*d.botao);
    }
    botoes->addStretch(1);
    gl->addLayout(botoes);

    SG_Param = new QTableWidget(1, 8, GbParametros);
    SG_Param->setObjectName(QStringLiteral("SG_Param"));
    SG_Param->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Nome [F4-Lista]"), QStringLiteral("Texto Aparecer"),
         QStringLiteral("Tipo Dado [F4-Lista]"), QStringLiteral("Tamanho"),
         QStringLiteral("Precisão"), QStringLiteral("Opções (Combo-Box)"),
         QStringLiteral("Valor Default")});
    SG_Param->horizontalHeader()->setMinimumSectionSize(11);
    const int larguras[8] = {11, 122, 122, 99, 55, 55, 400, 100};
    for (int c = 0; c < 8; ++c)
        SG_Param->setColumnWidth(c, larguras[c]);
    SG_Param->verticalHeader()->hide();
    SG_Param->verticalHeader()->setDefaultSectionSize(17);
    // Shown as loaded: edits here would not reach the report.
    SG_Param->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gl->addWidget(SG_Param, 1);
    layout->addWidget(GbParametros);
}

void TFolhaParametros::Mostra(const TDocumento &doc) {
    const QList<TLinhaParametro> &linhas = doc.Parametros;
    SG_Param->setRowCount(std::max<int>(1, static_cast<int>(linhas.size())));
    SG_Param->clearContents();
    for (int r = 0; r < linhas.size(); ++r)
        for (int c = 0; c < ColunasParametro; ++c)
            SG_Param->setItem(r, c, new QTableWidgetItem(linhas[r].value(c)));
}
