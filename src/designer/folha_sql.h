#pragma once
// The sheet of the SQL instructions: the instruction commands, the pick list
// of names, one editor per instruction with its "Campos da SQL" and "Campos
// da Aplicação" lists, the search-and-replace group and the hidden table
// list.  It shows the document's instructions; the one chosen in Cb_Sqls is
// in front.
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TDocumento;

class TFolhaSql : public QWidget {
    Q_OBJECT
public:
    explicit TFolhaSql(TDocumento &doc, QWidget *parent = nullptr);

    // Builds the editors again from the document; the last instruction is
    // the current one.
    void Recarrega();
    // Brings the named instruction to the front and chooses it in Cb_Sqls.
    void Escolhe(const QString &nome);
    // No instruction chosen in Cb_Sqls, the name box empty; the editor in
    // front stays.
    void LimpaEscolha();
    QString Atual() const;
    QPlainTextEdit *Editor(const QString &nome) const;

    QPushButton *BtnNovo;
    QLineEdit *Ed_NomeInst;
    QToolButton *BtnNomeOk;
    QLabel *LblSqls;
    QComboBox *Cb_Sqls;
    QToolButton *BtnExcluir;
    QPushButton *BtnCheckInst;
    QStackedWidget *PSqls;
    QStackedWidget *PListCampoDB;
    QStackedWidget *PListCampoDBU;
    QGroupBox *GbSubstituir;
    QLineEdit *edOld;
    QLineEdit *edNew;
    QPushButton *BitBtn2;
    QListWidget *Lista;

private:
    TDocumento &m_doc;
};
