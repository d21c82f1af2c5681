#pragma once
// Helpers of the designer window's tests: the window's controls driven as a
// user drives them (keys with accented letters, a combo box's list opened
// and clicked, a grid cell typed into, a check box clicked), the message
// dialogs answered by their buttons, and the viewer waited for until its
// first page is drawn.
#include "app_de_teste.h"
#include "data/conexao.h"
#include "designer/tfdesigner.h"
#include "widgets/showmsg.h"
#include "widgets/viewer.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace janela_teste {

// A designer window over the directory (common directory; reports in its
// "Relatorio" folder), its errors collected in erros instead of shown, its
// file dialog answered by escolha().  Not shown yet.
inline std::unique_ptr<TFDesigner> NovaJanela(const QString &dir, QStringList &erros,
                                              std::function<QString()> escolha,
                                              std::unique_ptr<TDataBaseReg> banco = nullptr,
                                              TInicioDesigner inicio = {}) {
    inicio.DiretorioComum = dir + u'/';
    inicio.DiretorioRelatorios = dir + QStringLiteral("/Relatorio/");
    auto janela = std::make_unique<TFDesigner>(std::move(banco), inicio);
    janela->MostraErro = [&erros](const QString &m) { erros << m; };
    janela->EscolheArquivo = [escolha = std::move(escolha)](const QString &, bool) {
        return escolha();
    };
    return janela;
}

// Shows the window, of that size when one is given (the offscreen screen is
// small and maximises nothing), and waits until it is the active window.
inline void MostraAtiva(TFDesigner &janela, QSize tamanho = {}) {
    janela.show();
    if (tamanho.isValid()) {
        janela.setWindowState(Qt::WindowNoState);
        janela.setGeometry(QRect(QPoint(0, 0), tamanho));
    }
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
}

// The demo site's SQLite database made at that path; the script's error
// text, empty on success.
inline QString CriaBancoDemo(const QString &arquivo) {
    QProcess cria;
    cria.start(QStringLiteral("sh"),
               {QStringLiteral(ZIDURIV_SOURCE_DIR "/site/cria_site.sh"), arquivo});
    if (!cria.waitForFinished(60000))
        return QStringLiteral("cria_site.sh não terminou");
    return cria.exitCode() == 0 ? QString() : QString::fromUtf8(cria.readAllStandardError());
}

// The designer's connection to a demo database, read-only.
inline std::unique_ptr<TDataBaseReg> BancoDemoSomenteLeitura(const QString &arquivo) {
    auto banco = std::make_unique<TDataBaseReg>();
    banco->SetDataBaseType(dbSqlite);
    banco->SetOraParams({QStringLiteral("ServerName=file:%1?mode=ro").arg(arquivo)});
    return banco;
}

// What a user saw and answered on the dialogs of one command.
struct Dialogos {
    QStringList vistos;
    QStringList respostas; // button captions to press, in order

    // Answers the next dialogs: a message dialog by pressing the caption, a
    // plain message box with its OK (an "OK" in the answers is its answer).
    void Arma() {
        AoAbrirModal([this](QDialog *dlg) {
            if (auto *msg = qobject_cast<TFShowMsg *>(dlg)) {
                vistos << msg->Texto();
                const QString legenda = respostas.isEmpty() ? QString() : respostas.takeFirst();
                if (!respostas.isEmpty())
                    Arma();
                for (QPushButton *b : msg->Botoes())
                    if (b->text() == legenda) {
                        b->click();
                        return;
                    }
            } else if (auto *caixa = qobject_cast<QMessageBox *>(dlg)) {
                vistos << caixa->text();
                if (!respostas.isEmpty() && respostas.first() == u"OK")
                    respostas.removeFirst();
                if (!respostas.isEmpty())
                    Arma();
                caixa->accept();
            }
        });
    }
    // Forgets what was seen and answers the next dialogs with the captions.
    void Responde(const QStringList &legendas) {
        vistos.clear();
        respostas = legendas;
        Arma();
    }
};

// Types the text key by key; accented letters arrive as a keyboard with them
// sends them, as key events carrying the letter.
inline void Teclas(QWidget *w, const QString &texto) {
    for (const QChar c : texto) {
        if (c.unicode() < 128)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Types into the grid's current cell: the first key opens the cell's editor,
// the rest go to it; Return ends the edit.
inline void DigitaNaGrade(QTableWidget *g, const QString &texto) {
    g->setFocus();
    QTest::keyClick(g, texto.at(0).toLatin1());
    Teclas(QApplication::focusWidget(), texto.mid(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// Clicks a check box on its box.
inline void Marca(QCheckBox *c) {
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2));
}

// Opens the combo box's list and clicks the item (the box may refuse it: the
// caller looks at what it shows).
inline void EscolheNaLista(QComboBox *lista, const QString &item) {
    const int i = lista->findText(item);
    ASSERT_GE(i, 0) << item.toStdString();
    lista->showPopup();
    QAbstractItemView *v = lista->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v->window()));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                      v->visualRect(v->model()->index(i, 0)).center());
    EXPECT_FALSE(v->window()->isVisible());
}

// Waits until the viewer has drawn its first page (it waits for its timer).
inline void EsperaPrimeiraPagina(TFViewer *viewer) {
    QElapsedTimer t;
    t.start();
    while ((viewer->Painel0->text().isEmpty() || viewer->Timer()->isActive()) &&
           t.elapsed() < 10000)
        QTest::qWait(20);
}

} // namespace janela_teste
