#pragma once
// The sheet of the SQL instructions: the instruction commands, the pick list
// of names, one editor per instruction with its "Campos da SQL" and "Campos
// da Aplicação" lists, the search-and-replace group and the table list that
// F8 shows.  The editors show the document's instructions and write what the
// user types back into them; the one in front is the current instruction.
//
// What needs the database (checking an instruction, the table and column
// list) is the window's: the sheet only asks for it through its signals and
// shows what it is given.
#include <QDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QWidget>
#include <functional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QValidator;
class TDocumento;
struct TDocSql;

// Keeps a line edit's text in upper case as it is typed or pasted.
QValidator *ValidadorMaiusculas(QObject *pai);

// An instruction's editor: Tab puts two blanks at the caret (the editor keeps
// the key), F4 asks for the parameter menu.
class TEditorSql : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TEditorSql(QWidget *parent = nullptr);
    // Puts the text at the caret, as typing it would.
    void Insere(const QString &texto);

signals:
    void pedeParametros();

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

// The table list and, after a table is taken, that table's column list.
class TListaTabelas : public QListWidget {
    Q_OBJECT
public:
    enum TModo { Tabelas, Colunas };
    explicit TListaTabelas(QWidget *parent = nullptr);
    TModo Modo() const { return m_modo; }
    // Fills the list in the mode, selects the row equal to escolher (without
    // regard to case; else the first row), shows it in front and focuses it.
    void Mostra(TModo modo, const QStringList &linhas, const QString &escolher);

signals:
    void escolhida(TListaTabelas::TModo modo, const QString &linha); // Return or Enter
    void cancelada();                                                // Escape

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    TModo m_modo = Tabelas;
};

// Shown while an instruction is checked against the database: what is being
// checked, a busy bar, and "Cancelar" (also Escape and the close button),
// which rejects the dialog.
class TDlgChecagem : public QDialog {
    Q_OBJECT
public:
    TDlgChecagem(const QString &instrucao, QWidget *parent = nullptr);
    QLabel *Texto;
    QProgressBar *Barra;
    QPushButton *BtnCancelar;
};

class TFolhaSql : public QWidget {
    Q_OBJECT
public:
    explicit TFolhaSql(TDocumento &doc, QWidget *parent = nullptr);

    // Brings the editors in step with the document: new instructions get
    // their editors (the last new one comes to the front and is chosen),
    // removed ones lose theirs, texts and lists follow.
    void Recarrega();
    // Brings the named instruction to the front and chooses it in Cb_Sqls.
    void Escolhe(const QString &nome);
    // No instruction chosen in Cb_Sqls, the name box empty; the editor in
    // front stays.
    void LimpaEscolha();
    // The instruction chosen in Cb_Sqls ("" when none).
    QString Escolhida() const;
    // The current instruction: the one whose editor is in front ("" when none).
    QString Atual() const;
    QPlainTextEdit *Editor(const QString &nome) const;
    TEditorSql *EditorAtual() const;
    // The two column lists of the named instruction.
    QPlainTextEdit *CamposSql(const QString &nome) const;
    QPlainTextEdit *CamposAplicacao(const QString &nome) const;
    // Entering the sheet: the commands the instructions allow, the table
    // list hidden.
    void Entra();
    // The table list at the editor area, in front.
    void MostraLista(TListaTabelas::TModo modo, const QStringList &linhas, const QString &escolher);
    // The question before deleting; a message box by default.
    std::function<bool(const QString &pergunta)> Confirma;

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
    TListaTabelas *Lista;
    // The table and the column row taken last: kept for the whole run.
    QString UltimaTabela;
    QString UltimaColuna;
    // How long a check may run before it is stopped with a message.
    int LimiteChecagemMs = 15000;

signals:
    // F4 in an editor: the parameter menu is wanted at the editor's corner.
    void pedeParametros(TEditorSql *editor);
    // A table was taken from the list: its columns are wanted.
    void pedeColunas(const QString &tabela);

private:
    struct TItem {
        const TDocSql *sql;
        TEditorSql *editor;
        QPlainTextEdit *campos, *camposU;
        QString nome;
    };
    const TItem *item(const QString &nome) const;
    const TItem *itemDoEditor(const QWidget *editor) const;
    void poeNaFrente(const TItem &it);
    void habilita();
    void novaInstrucao();
    void aplicaNome();
    void exclui();
    void substitui();
    void listaCancelada();
    void listaEscolhida(TListaTabelas::TModo modo, const QString &linha);

    TDocumento &m_doc;
    std::vector<TItem> m_itens;
    const TDocSql *m_escolhida = nullptr;
};
