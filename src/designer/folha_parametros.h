#pragma once
// The sheet of the report parameters: the row buttons and the parameter grid
// SG_Param, one row per parameter, eight columns with their headings and
// widths.  Once tied to the document (Liga), every cell typed, every key of
// the grid and every button edits the document's parameter rows, which the
// grid then shows.
#include <QStringList>
#include <QTableWidget>
#include <QWidget>
#include <functional>

class QGroupBox;
class QListWidget;
class QMenu;
class QPushButton;
class TDocumento;

// The grid: Return and Enter move one cell right (from the last column back
// to the name), Insert adds a row, F4 opens the list of the column.
class TGradeParametros : public QTableWidget {
    Q_OBJECT
public:
    using QTableWidget::QTableWidget;

signals:
    void enter();
    void inserir();
    void f4();

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

class TFolhaParametros : public QWidget {
    Q_OBJECT
public:
    explicit TFolhaParametros(QWidget *parent = nullptr);

    // Ties the grid, its keys, menus and buttons to the document; lp and lpd
    // are the predefined parameter names and their prompt texts.
    void Liga(TDocumento &doc, const QStringList &lp, const QStringList &lpd);
    // Shows the document's parameter rows (at least one), keeping the
    // current cell where it can.
    void Mostra(const TDocumento &doc);
    // The current cell as the rules count it (row 1 is the first data row).
    int LinhaAtual() const;
    int ColunaAtual() const;

    // The questions of "Limpar" and "-"; message boxes by default.
    std::function<bool(const QString &pergunta)> ConfirmaLimpar, ConfirmaRemover;

    QGroupBox *GbParametros; // "Lista de Parâmetros"
    QPushButton *BtnLimpar, *BtnMais, *BtnAcima, *BtnMenos;
    TGradeParametros *SG_Param;
    QMenu *PMn_Param; // the type menu
    QListWidget *LP;  // the predefined names, hidden until F4 in the name column
    QStringList LPD;  // their prompt texts

private:
    void vaiPara(int linha, int coluna);
    void f4();
    void tomaPredefinido();

    TDocumento *m_doc = nullptr;
};
