#pragma once
// The first sheet of the designer window: the report directory with the
// button that changes it, the report list with its letter headings, and the
// report's general settings and observations.
#include <QListWidget>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TDocumento;

// The report list: rows of 14 pixels in Courier New 11, drawn by the
// designer — headings red on white (bold when selected), a selected report
// white and bold on navy, other reports in the list's own colours.  Return or
// Enter on a report row opens it like a click; heading rows open nothing.
class TListaRelatorios : public QListWidget {
    Q_OBJECT
public:
    explicit TListaRelatorios(QWidget *parent = nullptr);
    // Lists the "*.rel" files of the directory with their headings.
    void Lista(const QString &diretorio);
    static bool EhCabecalho(const QListWidgetItem *item);
    // The row of that report name, or -1.
    int Linha(const QString &nome) const;

signals:
    // A report row was clicked (mouse released over it) or had Enter.
    void abrir(const QString &nome);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
};

class TFolhaRelatorios : public QWidget {
    Q_OBJECT
public:
    explicit TFolhaRelatorios(QWidget *parent = nullptr);

    // Shows the document's general settings and observations.
    void MostraConfiguracoes(const TDocumento &doc);

    QLineEdit *Ed_Path;
    QToolButton *BtnAbrir; // "Abrir relatórios"
    TListaRelatorios *LBRelatorios;

    QGroupBox *GbConfiguracoes; // "Configurações Gerais"
    QComboBox *Cb_SqlDetalhe;
    QComboBox *cb_SqlGrupo;
    QLineEdit *Ed_CampoGrupo;
    QComboBox *Cb_TamDoc;
    QSpinBox *Ed_AlturaRel;
    QSpinBox *Ed_LarguraRel;
    QCheckBox *chk_DesBanda;
    QCheckBox *chk_AlinharS;
    QCheckBox *chk_AlinharBP;
    QCheckBox *chkCont;
    QCheckBox *chkConts;
    QPushButton *BtnCancel;
    QGroupBox *GbObservacoes; // "Observações"
    QPlainTextEdit *MMObservacao;
};
