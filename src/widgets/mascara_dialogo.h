#pragma once
// TFMascara: the dialog in which the author picks a kind of mask, gets a
// ready-made mask to start from, may change it, and tries it in a test field.
// The trial formats a sample value with the very functions a page prints
// with (report/mascara.h, base/datahora.h), so what the dialog shows is what
// the report prints.
//
// The dialog knows nothing of the designer: OK hands the mask over through
// MascaraAplicada, and the designer writes it into its mask box and into the
// selected objects.  Presets, the trial and the translation of the system's
// edit masks into the test field's input mask are plain functions below.
#include "base/regional.h"

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// Kinds of mask: the items of the dialog's radio group, in order.
enum TTipoMascara : int {
    mcNenhum = -1, // no kind chosen
    mcNumero = 0,
    mcData,
    mcHora,
    mcDataHora,
    mcCpf,
    mcCnpj,
    mcIdProduto,
    mcTelefone,
    mcLogica,
    mcOutras,
};
constexpr int NumeroTiposMascara = 10;

// "Número", "Data", ..., "Outras".
QStringList ItensTipoMascara();
// The mask a kind puts into the mask box (",0.00", "dd/mm/yyyy", ...); empty
// for mcNenhum.
QString MascaraPreDefinida(int tipo);

// What choosing a kind does to the test field.
enum TCampoTeste {
    ctLimpo,           // emptied, no input mask, read-only
    ctMascaraEntrada,  // emptied, the mask as its input mask, editable
    ctLimpoComMascara, // emptied, the mask as its input mask, read-only
};
TCampoTeste CampoTesteDoTipo(int tipo);

// The input mask of the test field for a mask text, in the system's edit-mask
// notation: the mask followed by ";0; " (literals not kept in the value, a
// missing character shown as a blank).
QString MascaraDeEntrada(const QString &mascara);

// The same input mask in the notation of the platform's line edit
// (QLineEdit::setInputMask), with the blank as its blank character: required
// and optional positions swap their letters ("0" required digit becomes "9",
// "9" optional digit becomes "0"; "L", "l", "A", "a", "C", "c" become "A",
// "a", "N", "n", "X", "x"; "#" stays), "/" and ":" become the locale's
// separators, "\" and every other character give a literal, "<" and ">"
// convert case, "<>" stops converting, and "!" (fill from the right) has no
// counterpart and is dropped.  An empty mask gives an empty input mask (none).
// A ";" cannot be a literal of the platform's input mask and is left out.
QString MascaraEntradaPlataforma(const QString &mascara,
                                 const TConfigRegional &config = ConfigRegional());

// The characters typed into the input positions of a field showing texto
// under the platform input mask (blanks left out): what the field holds.
QString CaracteresDigitados(const QString &mascaraPlataforma, const QString &texto);

// The trial of a mask: the text the test field shows, or nothing for the kinds
// whose trial is the test field's own check (CPF, CNPJ, telephone, others) and
// for no kind.  agora is the date-time value of "now".  A choice mask that is
// not exactly two pieces raises "Máscara de campo lógica está incompleta!";
// a date picture fails as it does on a page.
std::optional<QString> ResultadoDaChecagem(int tipo, const QString &mascara, double agora,
                                           const TConfigRegional &config = ConfigRegional());

class TFMascara : public QDialog {
    Q_OBJECT
public:
    explicit TFMascara(QWidget *parent = nullptr);

    // The chosen kind, mcNenhum before any.
    int Tipo() const;
    // Chooses a kind as a click on its item does.
    void DefineTipo(int tipo);
    QString Mascara() const;

    // The trial of Btn_Checar; raises EErro when the mask fails or the test
    // field does not fill its input mask.
    void Checa();

    // The clock of the date and time trials (the system's by default).
    std::function<QDateTime()> Relogio;

    QGroupBox *Rg_Mascara() const { return m_rgMascara; }
    QButtonGroup *Itens() const { return m_itens; }
    QLineEdit *Ed_Mascara() const { return m_edMascara; }
    QToolButton *Btn_Checar() const { return m_btnChecar; }
    QLineEdit *Ed_TesteMasc() const { return m_edTeste; }
    QPushButton *BtnOk() const { return m_btnOk; }
    QPushButton *BtnCancelar() const { return m_btnCancelar; }

signals:
    // OK: the mask box and every selected object take this mask.  Emitted
    // before the trial, so the mask is applied even when the trial fails.
    void MascaraAplicada(const QString &mascara);

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void escolheTipo(int tipo);
    void mascaraMudou();
    void defineMascaraEntrada(const QString &mascara);
    void checaEntrada();
    void btnChecarClick();
    void btnOkClick();

    QGroupBox *m_rgMascara = nullptr;
    QButtonGroup *m_itens = nullptr;
    QLineEdit *m_edMascara = nullptr;
    QToolButton *m_btnChecar = nullptr;
    QLineEdit *m_edTeste = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancelar = nullptr;
    QString m_mascaraPlataforma; // the test field's input mask as given to it
};
