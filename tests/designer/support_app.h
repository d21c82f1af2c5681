#pragma once
// A QApplication for widget tests (the test programs have gtest's main), and
// a way to answer a modal dialog as a user would.
#include <QApplication>
#include <QDialog>
#include <functional>

// The test program's application object, created on first call (offscreen
// unless QT_QPA_PLATFORM says otherwise).
QApplication &AppDeTeste();

// Once the next modal dialog is up, hands it to resposta; when resposta leaves
// it open, it is rejected, so that a wrong answer fails the test instead of
// hanging it.
void AoAbrirModal(std::function<void(QDialog *)> resposta);

// Text of every button of the widget, left to right.
QStringList LegendasDosBotoes(QWidget *w);
