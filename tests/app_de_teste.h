#pragma once
// A QApplication for the widget, window and start-up tests (the test programs
// have gtest's main), and a way to answer a modal dialog as a user would.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

// The test program's application object, created on first call (offscreen
// unless QT_QPA_PLATFORM says otherwise).
// Once the next modal dialog is up, AoAbrirModal hands it to resposta; when
// resposta leaves it open, it is rejected, so that a wrong answer fails the
// test instead of hanging it.  LegendasDosBotoes: the text of every button of
// the widget, left to right.

inline QApplication &AppDeTeste() {
    static int argc = 1;
    static char nome[] = "teste";
    static char *argv[] = {nome, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: at exit Qt's own globals (the test input devices) are
    // torn down in an order that crashes a static application object.
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

inline void AoAbrirModal(std::function<void(QDialog *)> resposta) {
    auto *timer = new QTimer;
    timer->setInterval(10);
    auto tentativas = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, resposta, tentativas] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // A dialog is answered once it is the active window, as a user sees
        // it; one that never becomes active is answered all the same.
        if (!dlg || (!dlg->isActiveWindow() && *tentativas < 100)) {
            if (++*tentativas > 1000)
                timer->deleteLater();
            return;
        }
        timer->stop();
        timer->deleteLater();
        resposta(dlg);
        if (dlg->isVisible())
            dlg->reject();
    });
    timer->start();
}

inline QStringList LegendasDosBotoes(QWidget *w) {
    QList<QPushButton *> botoes = w->findChildren<QPushButton *>();
    std::sort(botoes.begin(), botoes.end(), [](QPushButton *a, QPushButton *b) {
        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
    });
    QStringList r;
    for (auto *b : botoes)
        r << b->text();
    return r;
}
