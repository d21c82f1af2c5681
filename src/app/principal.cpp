#include "app/principal.h"

#include "app/inicio.h"
#include "base/datahora.h"
#include "base/regional.h"
#include "base/uutils.h"
#include "data/conexao.h"

#include <QCollator>
#include <QDate>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

QStringList ListaComCabecalhos(QStringList nomes) {
    QCollator ordem;
    ordem.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(nomes.begin(), nomes.end(),
              [&](const QString &a, const QString &b) { return ordem.compare(a, b) < 0; });
    QStringList linhas;
    QString ultima = QStringLiteral(" ");
    for (const QString &n : nomes) {
        const QString inicial = n.left(1).toUpper();
        if (inicial != ultima) {
            linhas << QLatin1Char('[') + inicial + QStringLiteral("]--------------------------");
            ultima = inicial;
        }
        linhas << n;
    }
    return linhas;
}

bool EhCabecalho(const QString &linha) {
    return linha.startsWith(QLatin1Char('[')) &&
           linha.endsWith(QLatin1String("]--------------------------"));
}

QString TextoDataDeHoje(const QDate &hoje) {
    const TConfigRegional &cfg = ConfigRegional();
    return FormataDataHora(cfg.DataCurta, DataParaDelphi(hoje), cfg) + QStringLiteral(" - ") +
           NomeDiaSemana(true, hoje);
}

TFPrincipal::TFPrincipal(TInicio &inicio, QWidget *parent)
    : QMainWindow(parent), m_banco(inicio.TomaBanco()), m_comum(inicio.DiretorioComum()),
      m_dirRelatorios(inicio.DiretorioRelatorios()), m_params(inicio.ParamsPredefinidos()),
      m_textos(inicio.TextosParams()) {
    setObjectName(QStringLiteral("FDesigner"));
    setWindowTitle(QString::fromUtf8(TituloPrograma) + QStringLiteral(" - Versão ") +
                   QString::fromUtf8(VersaoPrograma));

    auto *centro = new QWidget(this);
    auto *layout = new QVBoxLayout(centro);
    // The directory as this system writes paths.
    m_caminho = new QLineEdit(CaminhoNoDisco(m_dirRelatorios), centro);
    m_caminho->setObjectName(QStringLiteral("Ed_Path"));
    m_caminho->setReadOnly(true);
    m_lista = new QListWidget(centro);
    m_lista->setObjectName(QStringLiteral("LBRelatorios"));
    layout->addWidget(m_caminho);
    layout->addWidget(m_lista);
    setCentralWidget(centro);

    // Four panels: 70, 70 and 500 pixels with centred text, the last one
    // taking the rest.
    const int larguras[3] = {70, 70, 500};
    for (int i = 0; i < 4; ++i) {
        m_paineis[i] = new QLabel(this);
        m_paineis[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i < 3) {
            m_paineis[i]->setFixedWidth(larguras[i]);
            m_paineis[i]->setAlignment(Qt::AlignCenter);
            statusBar()->addWidget(m_paineis[i]);
        } else {
            statusBar()->addWidget(m_paineis[i], 1);
        }
    }
    m_paineis[3]->setText(TextoDataDeHoje(QDate::currentDate()));
    ListaRelatorios();
    // Maximised; where no window manager maximises, as large as the screen.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        setGeometry(tela->availableGeometry());
}

TFPrincipal::~TFPrincipal() = default;

void TFPrincipal::ListaRelatorios() {
    m_lista->clear();
    const QString dir = CaminhoNoDisco(m_dirRelatorios);
    const QStringList linhas = ListaComCabecalhos(ListaArquivos(
        (dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/')) + QStringLiteral("*.rel")));
    for (const QString &l : linhas) {
        auto *item = new QListWidgetItem(l, m_lista);
        if (EhCabecalho(l)) {
            // Headings are never opened: shown in red, not selectable.
            item->setForeground(Qt::red);
            item->setFlags(Qt::ItemIsEnabled);
        }
    }
}
