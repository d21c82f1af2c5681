#pragma once
// TFormParam: the prompt "Entrada de Parâmetros" that asks for a report's
// parameters before it runs.  One row per parameter: a right-aligned label
// and, by type, a text edit, a check box, a numeric edit or a masked date
// (or date-and-time) edit with two-digit years.  Enter moves to the next
// input; the prompt has no cancel: however it is closed, the values are read
// (parametros.h has the rules) and a date that cannot be read fails.
#include "report/modelo.h"

#include <QDialog>
#include <vector>

class QPushButton;

class TFormParam : public QDialog {
    Q_OBJECT
public:
    // Builds the rows; every parameter's Controle becomes its input (or
    // nullptr for a type without one).
    explicit TFormParam(std::vector<TRecParam> &parametros, QWidget *parent = nullptr);
    ~TFormParam() override;

    // Sets every parameter's Valor from its input; EErro for a date that is
    // partly filled or impossible.
    void LeValores();

    QPushButton *BotaoOK() const { return m_ok; }
    // The width of the widest prompt text in the form's font.
    int LarguraRotulos() const { return m_largura; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    std::vector<TRecParam> &m_parametros;
    QPushButton *m_ok = nullptr;
    int m_largura = 0;
};

// The engine's prompt (TRegRel::EntradaParametros) for the windowed program:
// shows TFormParam modally, then reads the values and clears the controls.
void PedeParametros(std::vector<TRecParam> &parametros);
