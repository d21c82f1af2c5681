// The designer window's file commands, the opening of reports from the list,
// the trial run and the closing of the window.
#include "base/erro.h"
#include "base/uutils.h"
#include "designer/folha_relatorios.h"
#include "designer/folha_sql.h"
#include "designer/parametros_gerais.h"
#include "designer/tfdesigner.h"
#include "widgets/showmsg.h"
#include "widgets/viewer.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>

namespace {
// Only the built-in dialog uses this filter; a replacement EscolheArquivo gets just the directory
// and whether it is a save.
const QString kFiltro = QStringLiteral("Gerador de Relatórios (*.rel)");

// The report directory of a chosen path, ending with its separator.
QString diretorioDe(const QString &caminho) {
    // The later of the two separators counts, so mixed paths work: "C:\rel/a.rel" has '/' at 6 and
    // gives "C:\rel/". With no separator both searches give -1, the result is "" and the whole
    // path is taken as the file name.
    const qsizetype barra =
        std::max(caminho.lastIndexOf(QLatin1Char('/')), caminho.lastIndexOf(QLatin1Char('\\')));
    return caminho.left(barra + 1);
}
} // namespace

// Only EErro is caught and shown; any other exception passes on to the caller. The result tells
// callers whether to go on with the steps that follow the command.
bool TFDesigner::executa(const std::function<void()> &comando) {
    try {
        comando();
        return true;
    } catch (const EErro &e) {
        if (MostraErro)
            MostraErro(e.mensagem());
        else
            MensagemErro(e.mensagem());
    }
    return false;
}

// Anything but Yes or No, including the default answer rsCancel, becomes Cancelar.
TResposta TFDesigner::perguntaSalvar(const QString &pergunta) {
    switch (Pergunta(pergunta, tmInformacao, {rsYes, rsNo, rsCancel}, {}, rsCancel)) {
    case rsYes:
        return TResposta::Sim;
    case rsNo:
        return TResposta::Nao;
    default:
        return TResposta::Cancelar;
    }
}

QString TFDesigner::escolheArquivo(bool salvar) {
    const QString dir = CaminhoNoDisco(m_doc.DiretorioRelatorios);
    QString caminho;
    if (EscolheArquivo) {
        caminho = EscolheArquivo(dir, salvar);
    } else {
        // The name is used as typed: no extension is added, and the question
        // about an existing file is the designer's own.
        QFileDialog dlg(this, salvar ? QStringLiteral("Salvar Como") : QStringLiteral("Abrir"), dir,
                        kFiltro);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
        dlg.setAcceptMode(salvar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg.setFileMode(salvar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            caminho = dlg.selectedFiles().first();
    }
    // Opening skips the overwrite question, and so does a cancelled dialog.
    if (caminho.isEmpty() || !salvar)
        return caminho;
    // The dialog was told not to confirm overwriting, so the question is asked here, for a
    // replaced dialog too. Any answer but Yes returns "", which callers treat as a cancel.
    if (QFileInfo::exists(CaminhoNoDisco(caminho)) &&
        Pergunta(MsgSobrescrever, tmInformacao, {rsYes, rsNo, rsCancel}, {}, rsCancel) != rsYes)
        return {};
    return caminho;
}

void TFDesigner::ListaRelatorios() {
    SheetInicial->Ed_Path->setText(CaminhoNoDisco(m_doc.DiretorioRelatorios));
    TListaRelatorios *lista = SheetInicial->LBRelatorios;
    lista->Lista(m_doc.DiretorioRelatorios);
    // Row -1 clears the selection when the design has never been saved.
    const int linha = m_doc.ReportFile.isEmpty() ? -1 : lista->Linha(m_doc.ReportFile);
    lista->setCurrentRow(linha);
}

void TFDesigner::AbreDaLista(const QString &nome) {
    // Unsaved changes are written without a question (a design never saved
    // is named first); a cancelled or failed save opens nothing.
    executa([&] { m_doc.AbreRelatorio(m_doc.DiretorioRelatorios, nome, false); });
    // These steps run even when the open failed, so the paper, caption, list row and panel follow
    // whatever report the document now holds.
    AplicaPapelDoArquivo(m_doc);
    atualizaLegenda();
    SheetInicial->LBRelatorios->setCurrentRow(SheetInicial->LBRelatorios->Linha(m_doc.ReportFile));
    SheetQuery->LimpaEscolha();
    selecaoMudou();
}

void TFDesigner::BtnAbrirClick() {
    if (m_doc.Modified()) {
        // An unnamed design goes through "Salvar Como", which the user may cancel; the check below
        // covers that case too.
        BtnSalvarClick();
        // Changes that could not be saved are not thrown away.
        if (m_doc.Modified())
            return;
    }
    const QString caminho = escolheArquivo(false);
    if (caminho.isEmpty())
        return;
    // "/home/r/vendas.rel" splits into "/home/r/" and "vendas.rel"; the chosen directory is handed
    // to AbreRelatorio with the name.
    const QString diretorio = diretorioDe(caminho);
    const QString arquivo = caminho.mid(diretorio.size());
    executa([&] { m_doc.AbreRelatorio(diretorio, arquivo, false); });
    AplicaPapelDoArquivo(m_doc);
    ListaRelatorios();
    atualizaLegenda();
    SheetQuery->LimpaEscolha();
    selecaoMudou();
}

void TFDesigner::BtnNovoClick() {
    bool novo = false;
    // A false result with no error leaves the list row and the current sheet as they are.
    if (!executa([&] { novo = m_doc.NovoRelatorio(); }) || !novo)
        return;
    SheetInicial->LBRelatorios->setCurrentRow(-1);
    PageControl->setCurrentIndex(0);
}

void TFDesigner::BtnSalvarClick() {
    if (m_doc.ReportFile.isEmpty()) {
        BtnSalvarComoClick();
        return;
    }
    // After a failed save the caption and the list are not refreshed.
    if (!executa([&] { m_doc.Salvar(); }))
        return;
    atualizaLegenda();
    ListaRelatorios();
}

void TFDesigner::BtnSalvarComoClick() {
    const QString caminho = escolheArquivo(true);
    if (caminho.isEmpty())
        return;
    if (!executa([&] { m_doc.SalvarComo(caminho); }))
        return;
    ListaRelatorios();
    atualizaLegenda();
}

void TFDesigner::BtnExcluirClick() {
    if (m_doc.ReportFile.isEmpty())
        return;
    if (Pergunta(QStringLiteral("Deseja realmente excluir o arquivo ") + m_doc.ReportFile +
                     QLatin1Char('?'),
                 tmInformacao, {rsYes, rsNo}, {}, rsNo) != rsYes)
        return;
    switch (m_doc.ExcluirRelatorio()) {
    case TResultadoExclusao::Sistema:
        MensagemAtencao(MsgArquivoSistema);
        break;
    case TResultadoExclusao::Excluido:
        MensagemInformacao(MsgArquivoExcluido);
        ListaRelatorios();
        // The deleted file's design is replaced by a new report, which also clears the list row
        // and returns to the first sheet.
        BtnNovoClick();
        break;
    case TResultadoExclusao::Falhou:
        MensagemErro(MsgArquivoNaoExcluido);
        break;
    case TResultadoExclusao::SemArquivo:
        break;
    }
}

void TFDesigner::BtnVisualizarClick() {
    // The trial run reads the file as last saved.
    if (m_doc.ReportFile.isEmpty()) {
        // Raised inside executa so that the message goes through MostraErro like every other
        // failure.
        executa([] { GeraErro(MsgArquivoNaoExistente); });
        return;
    }
    // Cleared first so that only messages gathered during this DefineRelatorio count. Any message
    // stops the run, and all of them are shown at once, one per line.
    m_errosMotor.clear();
    m_rel->DefineRelatorio(m_doc.CaminhoCompleto());
    if (!m_errosMotor.isEmpty()) {
        const QString erros = m_errosMotor.join(QLatin1Char('\n'));
        executa([&] { GeraErro(erros); });
        return;
    }
    executa([&] {
        m_rel->Abrir();
        if (MostraPaginas)
            MostraPaginas(*m_rel);
        else
            Visualizar(*m_rel, this);
    });
    // Closed after the viewer, and after a failure too.
    executa([&] { m_rel->DefineAtivo(false); });
}

void TFDesigner::closeEvent(QCloseEvent *e) {
    bool pode = false;
    // An error from PodeFechar leaves pode false, so the window stays open.
    executa([&] { pode = m_doc.PodeFechar(); });
    if (pode)
        e->accept();
    else
        e->ignore();
}
