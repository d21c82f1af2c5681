#pragma once
// The main window until the designer takes its place: the caption with the
// version, the report directory with its "*.rel" files under letter headings,
// and the status bar with today's date.
#include <QMainWindow>
#include <QStringList>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class TDataBaseReg;
class TInicio;

// The names sorted, each run of names with the same upper-cased initial
// preceded by a heading row "[A]--------------------------".
QStringList ListaComCabecalhos(QStringList nomes);
bool EhCabecalho(const QString &linha);
// Today's date in the locale's short format, " - " and the weekday's name.
QString TextoDataDeHoje(const QDate &hoje);

class TFPrincipal : public QMainWindow {
    Q_OBJECT
public:
    // Takes the connection of a successful start-up.
    explicit TFPrincipal(TInicio &inicio, QWidget *parent = nullptr);
    ~TFPrincipal() override;

    QListWidget *LBRelatorios() const { return m_lista; }
    QLabel *PainelStatus(int i) const { return m_paineis[i]; }
    const QStringList &ParamsPredefinidos() const { return m_params; }

    // Lists the report directory again.
    void ListaRelatorios();

private:
    std::unique_ptr<TDataBaseReg> m_banco;
    QString m_comum, m_dirRelatorios;
    QStringList m_params, m_textos;
    QLineEdit *m_caminho;
    QListWidget *m_lista;
    QLabel *m_paineis[4];
};
