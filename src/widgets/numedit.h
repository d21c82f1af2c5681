#pragma once
// TNumEdit: a right-aligned numeric entry with a typed value, an optional range
// and keystroke filtering.  The text rules are plain functions so that they
// can be checked without a window.
#include <QLineEdit>
#include <QString>

// Digits allowed after the decimal separator for a display format: the
// characters that follow its first ".", none when it has no ".".
int CasasDecimaisDoFormato(const QString &formato);

// The number a TNumEdit text stands for: "" and a lone "-", "." or "," are 0;
// otherwise the locale's thousands separators and the characters "%RUS$" are
// dropped and the rest read with the locale's decimal separator; text that
// is not a number is 0.
double LeValorNumEdit(const QString &texto);

// The text of a number in a display format: the engine's numeric picture
// ("#,##0.00", "0;(0)", up to three sections "positive;negative;zero") with
// the locale's separators; an empty format gives the general format.
QString FormataNumero(double valor, const QString &formato);

// What the keystroke filter does with a typed character.
enum TTeclaNumEdit {
    tnAceita,   // insert it (c may have become the decimal separator)
    tnDescarta, // drop it and beep
    tnNormal,   // ordinary handling, then the check of printable characters
};
// Rules for a typed character c at caret position cursor (0-based) in texto.
TTeclaNumEdit FiltraTeclaNumEdit(QChar &c, const QString &texto, int cursor, bool tudoSelecionado,
                                 int casas);

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget *parent = nullptr);

    double Value() const { return m_value; }
    void SetValue(double v);
    const QString &DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString &formato);
    double MaxValue() const { return m_maxValue; }
    void SetMaxValue(double v) { m_maxValue = v; }
    double MinValue() const { return m_minValue; }
    void SetMinValue(double v) { m_minValue = v; }
    int CasasDecimais() const { return m_casas; }
    // Value rounded to the nearest integer, halves to even.
    int AsInteger() const;
    void SetAsInteger(int v) { SetValue(v); }

    // The check made when the control loses the focus after its text was
    // modified: out of range raises "Valor fora da faixa especificada! [ min..max ]"
    // (the text is left as typed); otherwise the text is rewritten from Value.
    void VerificaSaida();

signals:
    // The text changed; Value has already been read from it.
    void Change();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void mostraValor();
    void textoMudou();

    QString m_displayFormat;
    double m_value = 0;
    double m_maxValue = 0;
    double m_minValue = 0;
    int m_casas = 0;
};
