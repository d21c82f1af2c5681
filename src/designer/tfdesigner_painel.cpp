// The property panel PObjeto, the surface's keys and the object clipboard.
#include "designer/tfdesigner.h"

#include "base/uutils.h"
#include "designer/documento.h"
#include "designer/edicao_objetos.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {
int arredonda(double v) {
    return static_cast<int>(ArredondaPar(static_cast<long double>(v)));
}
} // namespace

QWidget *TFDesigner::montaPainel(QWidget *folha) {
    PObjeto = new QWidget(folha);
    PObjeto->setObjectName(QStringLiteral("PObjeto"));
    PObjeto->setFixedWidth(200);
    auto *props = new QFormLayout(PObjeto);
    props->setRowWrapPolicy(QFormLayout::WrapAllRows);
    Cb_Objetos = new QComboBox(PObjeto);
    Cb_Objetos->setObjectName(QStringLiteral("Cb_Objetos"));
    Ed_Nome = new QLineEdit(PObjeto);
    Ed_Nome->setObjectName(QStringLiteral("Ed_Nome"));
    Ed_Nome->setToolTip(QStringLiteral("Nome do Objeto"));
    Ed_Nome->setReadOnly(true);
    Ed_Nome->setEnabled(false);
    props->addRow(QStringLiteral("Objetos"), Cb_Objetos);
    props->addRow(QStringLiteral("Nome do Objeto"), Ed_Nome);
    connect(Cb_Objetos, &QComboBox::textActivated, this, [this](const QString &nome) {
        if (TDocElemento *e = m_doc.ProcuraElemento(nome))
            m_doc.SelectObject(e, false);
    });

    return PObjeto;
}

void TFDesigner::ligaPainel() {
    connect(&m_doc, &TDocumento::bandaCriada, this, [this] { atualizaObjetos(); });
    connect(&m_doc, &TDocumento::ordemBandasAlterada, this, [this] { atualizaObjetos(); });
    connect(&m_doc, &TDocumento::objetoCriado, this, [this] { atualizaObjetos(); });
    connect(&m_doc, &TDocumento::elementoRenomeado, this, [this] { atualizaObjetos(); });
    connect(&m_doc, &TDocumento::objetoRemovido, this,
            [this](TDocObjeto *o) { Cb_Objetos->removeItem(Cb_Objetos->findText(o->Nome())); });
    connect(&m_doc, &TDocumento::bandaRemovida, this, [this](TDocBanda *b) {
        for (int k = 0; k < b->NumeroObjetos(); ++k)
            Cb_Objetos->removeItem(Cb_Objetos->findText(b->Objeto(k)->Nome()));
        Cb_Objetos->removeItem(Cb_Objetos->findText(b->Nome()));
    });
    connect(mnCopiar, &QAction::triggered, this, [this] {
        Copiar(m_doc);
        UpdateCommands();
    });
    connect(mnRecortar, &QAction::triggered, this, [this] {
        Recortar(m_doc);
        UpdateCommands();
    });
    connect(mnColar, &QAction::triggered, this, [this] { Colar(m_doc); });
    connect(btnCopiar, &QToolButton::clicked, mnCopiar, &QAction::trigger);
    connect(btnRecortar, &QToolButton::clicked, mnRecortar, &QAction::trigger);
    connect(btnColar, &QToolButton::clicked, mnColar, &QAction::trigger);
}

void TFDesigner::atualizaObjetos() {
    QStringList nomes;
    for (int i = 0; i < m_doc.NumeroBandas(); ++i) {
        const TDocBanda *b = m_doc.Banda(i);
        nomes << b->Nome();
        for (int k = 0; k < b->NumeroObjetos(); ++k)
            nomes << b->Objeto(k)->Nome();
    }
    nomes.sort(Qt::CaseInsensitive);
    const QString atual = m_doc.Lead() ? m_doc.Lead()->Nome() : QString();
    Cb_Objetos->clear();
    Cb_Objetos->addItems(nomes);
    Cb_Objetos->setCurrentIndex(Cb_Objetos->findText(atual));
}

void TFDesigner::selecaoMudou() {
    const TDocElemento *lead = m_doc.Lead();
    QString posicao;
    if (lead && lead->Classe() == TClasseElemento::Banda) {
        posicao = QStringLiteral("0 : 0");
    } else if (lead) {
        const auto *o = static_cast<const TDocObjeto *>(lead);
        posicao = QString::number(arredonda(o->Top / o->CharHeight + 1)) + QStringLiteral(" : ") +
                  QString::number(arredonda(o->Left / o->CharWidth + 1));
    }
    Painel[0]->setText(posicao);
    Ed_Nome->setText(lead ? lead->Nome() : QString());
    Ed_Nome->setEnabled(lead != nullptr);
    Cb_Objetos->setCurrentIndex(lead ? Cb_Objetos->findText(lead->Nome()) : -1);
    UpdateCommands();
}
