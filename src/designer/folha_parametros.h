#pragma once
// The sheet of the report parameters: the row buttons and the parameter grid
// SG_Param, one row per parameter, eight columns with their headings and
// widths.
#include <QWidget>

class QGroupBox;
class QPushButton;
class QTableWidget;
class TDocumento;

class TFolhaParametros : public QWidget {
    Q_OBJECT
public:
    explicit TFolhaParametros(QWidget *parent = nullptr);

    // Shows the document's parameter rows (at least one).
    void Mostra(const TDocumento &doc);

    QGroupBox *GbParametros; // "Lista de Parâmetros"
    QPushButton *BtnLimpar, *BtnMais, *BtnAcima, *BtnMenos;
    QTableWidget *SG_Param;
};
