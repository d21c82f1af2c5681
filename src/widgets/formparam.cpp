/*
 * Builds the parameter prompt row by row from the vector it is given, and keeps a reference to
 * that vector so that LeValores and the destructor can reach each parameter's Controle later. The
 * constructor sizes the label column to the widest caption, places one input per row and stores
 * each input in its parameter. PedeParametros runs the dialog modally and reads the inputs back
 * into Valor. When the dialog goes out of scope, the destructor clears the Controle pointers,
 * since the inputs are children that the dialog deletes with itself.
 */
#include "widgets/formparam.h"

#include "base/regional.h"
#include "report/parametros.h"
#include "widgets/numedit.h"
#include "widgets/tamanhotexto.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {
// Each row is 25 pixels tall: labels sit 6 pixels down, text-like inputs 2 and check boxes 6, so a
// 13-pixel label and a 16-pixel box line up with a 21-pixel edit.
constexpr int kAlturaLinha = 25;
constexpr int kLarguraEntrada = 202;
constexpr int kAlturaEntrada = 21;

// The edit mask of a date input, "!99/99/99" (and " 99:99:99" with the time):
// digits that may be left blank, shown as "_", and the locale's separators.
// In Qt's notation "0" is the digit that may be left out; separators that are
// mask characters themselves are escaped.
QString mascaraData(bool comHora) {
    const TConfigRegional &c = ConfigRegional();
    auto literal = [](QChar s) {
        static const QString especiais = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}");
        return especiais.contains(s) ? QStringLiteral("\\") + s : QString(s);
    };
    const QString d = literal(c.SeparadorData);
    // With "/" as the date separator, which needs no escape, the date mask is "00/00/00;_". With
    // the time and ":" it is "00/00/00 00:00:00;_", and the trailing ";_" makes "_" the blank
    // character.
    QString m = QStringLiteral("00") + d + QStringLiteral("00") + d + QStringLiteral("00");
    if (comHora) {
        const QString h = literal(c.SeparadorHora);
        m += QStringLiteral(" 00") + h + QStringLiteral("00") + h + QStringLiteral("00");
    }
    return m + QStringLiteral(";_");
}
} // namespace

TFormParam::TFormParam(std::vector<TRecParam> &parametros, QWidget *parent)
    : QDialog(parent), m_parametros(parametros) {
    setWindowTitle(QStringLiteral("Entrada de Parâmetros"));
    for (const TRecParam &p : parametros)
        m_largura = std::max(m_largura, TamanhoTexto(font(), p.Rotulo).width());
    // The label column is the widest caption plus 4 pixels, and the inputs start 5 pixels to its
    // right.
    const int larguraRotulo = m_largura + 4;
    const int esquerda = larguraRotulo + 5;

    QWidget *primeira = nullptr;
    for (size_t i = 0; i < parametros.size(); ++i) {
        TRecParam &p = parametros[i];
        const int j = int(i);
        auto *rotulo = new QLabel(p.Rotulo, this);
        rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rotulo->setGeometry(0, kAlturaLinha * j + 6, larguraRotulo, 13);

        QWidget *entrada = nullptr;
        int topo = kAlturaLinha * j + 2;
        switch (p.Tipo) {
        case tpTexto: {
            auto *e = new QLineEdit(this);
            if (p.Tamanho > 0)
                e->setMaxLength(p.Tamanho);
            entrada = e;
            break;
        }
        case tpBooleano: {
            auto *e = new QCheckBox(this);
            e->setChecked(false);
            entrada = e;
            topo = kAlturaLinha * j + 6;
            break;
        }
        case tpNumero: {
            auto *e = new TNumEdit(this);
            if (p.Precisao > 0) {
                e->SetDisplayFormat(QStringLiteral("0.") + QString(p.Precisao, QLatin1Char('0')));
                // With a precision the limit is one character more than Tamanho; with neither a
                // precision nor a size no limit is set.
                e->setMaxLength(p.Tamanho + 1);
            } else if (p.Tamanho > 0) {
                e->setMaxLength(p.Tamanho);
            }
            // The prompt starts with empty inputs.
            e->clear();
            entrada = e;
            break;
        }
        case tpData:
        case tpDataHora: {
            auto *e = new QLineEdit(this);
            e->setInputMask(mascaraData(p.Tipo == tpDataHora));
            entrada = e;
            break;
        }
        default:
            break;
        }
        // Set even when no input was made, so a type outside the switch leaves Controle null and
        // LeValores skips that parameter.
        p.Controle = entrada;
        if (!entrada)
            continue;
        if (p.Tipo == tpBooleano)
            entrada->setGeometry(esquerda, topo, 16, 16);
        else
            entrada->setGeometry(esquerda, topo, kLarguraEntrada, kAlturaEntrada);
        if (i == 0)
            primeira = entrada;
    }

    const int n = int(parametros.size());
    // For three rows the last input spans 52 to 73, the height is 25*2+65 = 115 and OK sits at
    // 115-33 = 82. The extra 216 pixels of width cover the 4+5 label gap, the 202-pixel input and
    // a 5-pixel margin.
    const int largura = m_largura + 216;
    const int altura = kAlturaLinha * (n - 1) + 65;
    setFixedSize(largura, altura);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    // OK does not become the default button by taking the focus, so Enter is left to
    // keyPressEvent.
    m_ok->setAutoDefault(false);
    m_ok->move((largura - m_ok->width()) / 2, altura - 33);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    if (primeira)
        primeira->setFocus();
}

TFormParam::~TFormParam() {
    for (TRecParam &p : m_parametros)
        p.Controle = nullptr;
}

void TFormParam::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Centres the prompt on the available area of the screen it is shown on, once the base class
    // has handled the show.
    if (QScreen *tela = screen()) {
        const QRect r = tela->availableGeometry();
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
}

void TFormParam::keyPressEvent(QKeyEvent *e) {
    // Enter goes forward, as Tab does; it never closes the prompt.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFormParam::LeValores() {
    for (TRecParam &p : m_parametros) {
        switch (p.Tipo) {
        case tpTexto:
            // A Controle that is null or of another widget type fails the cast, and the parameter
            // keeps its previous Valor.
            if (auto *e = qobject_cast<QLineEdit *>(p.Controle))
                p.Valor = ValorParametroTexto(e->text());
            break;
        case tpBooleano:
            if (auto *e = qobject_cast<QCheckBox *>(p.Controle))
                p.Valor = ValorParametroLogico(e->isChecked());
            break;
        case tpNumero:
            if (auto *e = qobject_cast<TNumEdit *>(p.Controle))
                p.Valor = ValorParametroNumero(e->text(), e->Value());
            break;
        case tpData:
        case tpDataHora:
            if (auto *e = qobject_cast<QLineEdit *>(p.Controle))
                p.Valor = ValorParametroData(e->displayText(), p.Tipo == tpDataHora);
            break;
        default:
            break;
        }
    }
}

void PedeParametros(std::vector<TRecParam> &parametros) {
    // The result of exec() is not used, so the values are read however the prompt closed. The
    // Controle pointers are cleared only when f goes out of scope, after LeValores.
    TFormParam f(parametros, QApplication::activeWindow());
    f.exec();
    f.LeValores();
}
