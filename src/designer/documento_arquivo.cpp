// The designer's read and write of a report file: the surface built from the
// sections in file order, and the sections written back in the same order,
// so that a report opened and saved again keeps its bytes.
#include "base/erro.h"
#include "base/regini.h"
#include "base/uutils.h"
#include "designer/documento.h"

#include <QFileInfo>

namespace {
// Section names of the report file; kClasse is the key that tells, in every band or object
// section, which kind of element the section holds.
const QString kGlobal = QStringLiteral("Global");
const QString kSqls = QStringLiteral("Sqls");
const QString kSqlsLists = QStringLiteral("SqlsLists");
const QString kSqlsListsU = QStringLiteral("SqlsListsU");
const QString kParametros = QStringLiteral("Parametros");
const QString kClasse = QStringLiteral("Class");

// The grid label refuses a line height below this.
constexpr int kMenorAlturaLinha = 8;

// Any alignment other than Centro or Direita is written as "Esquerda". alinhamentoDoTexto maps the
// three words back with an exact, case-sensitive match, and any other or missing text becomes
// Esquerda.
QString textoAlinhamento(TAlinhamentoObjeto a) {
    switch (a) {
    case TAlinhamentoObjeto::Centro:
        return QStringLiteral("Centro");
    case TAlinhamentoObjeto::Direita:
        return QStringLiteral("Direita");
    default:
        return QStringLiteral("Esquerda");
    }
}

TAlinhamentoObjeto alinhamentoDoTexto(const QString &t) {
    if (t == u"Centro")
        return TAlinhamentoObjeto::Centro;
    if (t == u"Direita")
        return TAlinhamentoObjeto::Direita;
    return TAlinhamentoObjeto::Esquerda;
}

// "PathRel": the directory from the first "relatorio" on (the whole of it
// when the word does not occur), trimmed, with the Windows separators every
// report file carries whatever system saved it.
QString pathRel(const QString &diretorio) {
    // Only the first "relatorio" counts. Example: "C:/dados/relatorios/vendas/" gives
    // "relatorios/vendas/", then "relatorios\vendas\" after the separators are replaced.
    const qsizetype i = diretorio.indexOf(QStringLiteral("relatorio"));
    QString p = (i >= 0 ? diretorio.mid(i) : diretorio).trimmed();
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return p;
}

QString erroSemNome() {
    return QStringLiteral("O relatório ainda não tem nome de arquivo: use \"Salvar Como\".");
}
} // namespace

// ---- Read ----

void TDocumento::leGlobal(const TRegIniFile &ini) {
    // A Global section without Height or Width gives a one-line, one-column report rather than
    // zero.
    ReportLines = ini.ReadInteger(kGlobal, QStringLiteral("Height"), 1);
    ReportColumns = ini.ReadInteger(kGlobal, QStringLiteral("Width"), 1);
    // The page size is kept as stored: choosing a paper sets it, opening a
    // report does not, so that opening and saving never changes a page.
    Config.TamDoc = ini.ReadString(kGlobal, QStringLiteral("TamDoc"), QString());
    Config.SqlDetalhe = ini.ReadString(kGlobal, QStringLiteral("SqlDetalhe"), QString());
    Config.SqlGrupo = ini.ReadString(kGlobal, QStringLiteral("SqlGrupo"), QString());
    // The group fields come from one comma-joined value; conteudo writes them back with Junta and
    // the same comma.
    GroupFields =
        Separa(ini.ReadString(kGlobal, QStringLiteral("CamposGrupo"), QString()), QLatin1Char(','));
    ini.ReadList(kGlobal, QStringLiteral("Observacao"), Config.Observacao);
    Config.CabColGrupo = ini.ReadBool(kGlobal, QStringLiteral("CabColGrupo"), false);
    Config.SumarioRodape = ini.ReadBool(kGlobal, QStringLiteral("Sumario_Rodape"), false);
    Config.RelContinuo = ini.ReadBool(kGlobal, QStringLiteral("Rel_Continuo"), false);
    Config.RelsContinuo = ini.ReadBool(kGlobal, QStringLiteral("Rels_Continuo"), false);
    Config.BaixoRodape = ini.ReadBool(kGlobal, QStringLiteral("Baixo_Rodape"), false);
    TipoPermissaoU = ini.ReadInteger(kGlobal, QStringLiteral("TipoPermissaoU"), 1);

    // Any other spacing leaves the menu's choice as it is.
    const int entreLinhas = ini.ReadInteger(kGlobal, QStringLiteral("EntreLinhas"), 19);
    // Only 15 and 19 mean anything here: 15 is compressed and 19 is normal, and a missing key
    // counts as 19. conteudo only ever writes one of these two.
    if (entreLinhas == 15)
        m_comprimido = true;
    else if (entreLinhas == 19)
        m_comprimido = false;
    // Only a single character from '1' to '3' is accepted, as an index into tamanhos: "1" gives 8,
    // "2" gives 10 and "3" gives 11. Slot 0 is never reached. Any other value leaves FonteDefault
    // and DefaultFontSize as they were.
    const QString fonte = ini.ReadString(kGlobal, QStringLiteral("FontDefault"), QString());
    static const int tamanhos[] = {0, 8, 10, 11};
    if (fonte.size() == 1 && fonte[0] >= QLatin1Char('1') && fonte[0] <= QLatin1Char('3')) {
        FonteDefault = fonte[0].unicode() - '0';
        DefaultFontSize = tamanhos[FonteDefault];
    }
}

// Only the number of keys in the section is used: with three keys, rows Linha1, Linha2 and Linha3
// are read in that order, whatever the keys are called. Each row is padded or cut to
// ColunasParametro.
void TDocumento::leParametros(const TRegIniFile &ini) {
    QStringList chaves;
    ini.ReadSection(kParametros, chaves);
    Parametros.clear();
    for (qsizetype k = 1; k <= chaves.size(); ++k) {
        TLinhaParametro linha;
        ini.ReadList(kParametros, QStringLiteral("Linha") + QString::number(k), linha);
        linha.resize(ColunasParametro);
        Parametros.append(linha);
    }
    // An empty or absent section still leaves one blank row, so Parametros is never empty after
    // this.
    if (Parametros.isEmpty())
        Parametros.append(TLinhaParametro(ColunasParametro));
}

// SQL entries are appended to m_sqls without clearing it first, so this relies on LoadReport
// having cleared the document.
void TDocumento::leSqls(const TRegIniFile &ini) {
    QStringList nomes;
    ini.ReadSection(kSqls, nomes);
    for (const QString &nome : nomes) {
        // A name that is reserved for a section or already used by another element is reported
        // through GeraErro.
        if (NomeDeSecaoReservado(nome) || NomeEmUso(nome))
            GeraErro(QStringLiteral("Nome Inválido ou Existente: \"%1\"").arg(nome));
        auto s = std::make_unique<TDocSql>();
        s->Nome = nome;
        // An SQL keeps its text, Campos and CamposU in three sections under the same key, matching
        // the three writes in conteudo.
        ini.ReadList(kSqls, nome, s->Texto);
        ini.ReadList(kSqlsLists, nome, s->Campos);
        ini.ReadList(kSqlsListsU, nome, s->CamposU);
        m_sqls.push_back(std::move(s));
    }
    // Listeners are told once, after every SQL in the section has been added.
    emit sqlsAlteradas();
}

TDocBanda *TDocumento::leBanda(const TRegIniFile &ini, const QString &secao) {
    // The band is named after its section, and its kind comes from Type. The sizes and flags are
    // set before PlaceBand, so the band is placed with its stored values. Unlike an object, a band
    // defaults ImpComUma to true.
    TDocBanda *b = criaBanda(secao, ini.ReadString(secao, QStringLiteral("Type"), QString()));
    b->Width = ini.ReadInteger(secao, QStringLiteral("Width"), 0);
    b->Height = ini.ReadInteger(secao, QStringLiteral("Height"), 0);
    b->MudaPagina = ini.ReadBool(secao, QStringLiteral("MudaPagina"), false);
    b->ImpMudaPg = ini.ReadBool(secao, QStringLiteral("ImpMudaPg"), false);
    b->ImpComUma = ini.ReadBool(secao, QStringLiteral("ImpComUma"), true);
    PlaceBand(b);
    return b;
}

void TDocumento::leObjeto(const TRegIniFile &ini, const QString &secao, TDocBanda *banda,
                          int entreLinhas) {
    // The band is null when an object section comes before any TPanel section in the file.
    if (!banda)
        GeraErro(QStringLiteral("O objeto \"%1\" não está em nenhuma banda.").arg(secao));
    // The line height is the report-wide EntreLinhas, checked again for each object and given to
    // each as CharHeight.
    if (entreLinhas < kMenorAlturaLinha)
        GeraErro(QStringLiteral("Não é permitido valor menor que 8 para CharHeight."));
    // Only the exact class "TTexto" makes a text object. Anything else that reaches here is built
    // as a field object.
    const bool texto = ini.ReadString(secao, kClasse, QString()) == u"TTexto";
    TDocObjeto *o = NovoObjeto(banda, !texto, secao);
    if (texto) {
        ini.ReadList(secao, QStringLiteral("Text"), o->Linhas);
        o->Funcao = ini.ReadInteger(secao, QStringLiteral("Funcao"), 0);
        o->ExpressaoGrupo = ini.ReadString(secao, QStringLiteral("ExpressaoGrupo"), QString());
        o->GrupoSistema = ini.ReadInteger(secao, QStringLiteral("GrupoSistema"), -1);
    } else {
        o->Caption = ini.ReadString(secao, QStringLiteral("Field"), QString());
        o->LigSql = ini.ReadString(secao, QStringLiteral("LigSql"), QString());
        o->CampoDb = ini.ReadString(secao, QStringLiteral("CampoDb"), QString());
    }
    // A missing TypePrint reads as 2.
    o->DefineTypePrint(ini.ReadInteger(secao, QStringLiteral("TypePrint"), 2));
    o->CharHeight = entreLinhas;
    o->Mascara = ini.ReadString(secao, QStringLiteral("Mascara"), QString());
    o->ImpComUma = ini.ReadBool(secao, QStringLiteral("ImpComUma"), false);
    // The file stores position as Line and Colum; they become Top and Left.
    o->Top = ini.ReadInteger(secao, QStringLiteral("Line"), 0);
    o->Left = ini.ReadInteger(secao, QStringLiteral("Colum"), 0);
    o->Height = ini.ReadInteger(secao, QStringLiteral("Height"), 0);
    o->Width = ini.ReadInteger(secao, QStringLiteral("Width"), 0);
    o->Alinhamento = alinhamentoDoTexto(ini.ReadString(secao, QStringLiteral("Alignment"), {}));
    emit elementoAlterado(o);
}

TResultadoCarga TDocumento::LoadReport() {
    // When the user cancels the offer to save pending changes, nothing has been cleared yet, so
    // the open report stays as it was.
    LimpaSelecao();
    if (m_modified && !SalvaAlteracoes(true))
        return TResultadoCarga::Cancelado;
    // The document is cleared before the file is checked, so a missing file leaves an empty
    // document under the chosen name.
    ClearDocument();
    const QString caminho = CaminhoNoDisco(CaminhoCompleto());
    if (ReportFile.isEmpty() || !QFileInfo(caminho).isFile()) {
        if (Aviso)
            Aviso(MsgArquivoNaoExistente);
        ClearModified();
        return TResultadoCarga::ArquivoInexistente;
    }
    try {
        const TRegIniFile ini(caminho);
        // Global is read first wherever it sits in the file, because every object needs its
        // EntreLinhas.
        leGlobal(ini);
        emit configuracoesAlteradas();
        // EntreLinhas is read again here with the same default of 19. leGlobal only turns it into
        // the compressed flag, and each object takes the raw value.
        const int entreLinhas = ini.ReadInteger(kGlobal, QStringLiteral("EntreLinhas"), 19);
        QStringList secoes;
        // Sections are processed in file order. Each TPanel section becomes the current band, and
        // each object section after it is attached to that band, so the order of sections decides
        // ownership.
        ini.ReadSections(secoes);
        TDocBanda *atual = nullptr;
        for (const QString &secao : secoes) {
            if (MesmoTexto(secao, kParametros)) {
                leParametros(ini);
                emit parametrosAlterados();
                continue;
            }
            if (MesmoTexto(secao, kSqls)) {
                leSqls(ini);
                continue;
            }
            // Reserved sections, such as Global and the SQL list sections, are read elsewhere or
            // not at all here.
            if (NomeDeSecaoReservado(secao))
                continue;
            // Sections whose class is neither a band nor a text or field object are ignored.
            const QString classe = ini.ReadString(secao, kClasse, QString());
            if (classe == u"TPanel")
                atual = leBanda(ini, secao);
            else if (MesmoTexto(classe, u"TTexto") || MesmoTexto(classe, u"TCampo"))
                leObjeto(ini, secao, atual, entreLinhas);
        }
    } catch (const EErro &) {
        // What was read stays on the surface, but under no file name: a save
        // must not replace the report with the part of it that loaded.
        ReportFile.clear();
        // The error is passed on to the caller after the name is dropped and the modified flag is
        // cleared.
        emit arquivoAlterado();
        ClearModified();
        throw;
    }
    ClearModified();
    return TResultadoCarga::Carregado;
}

// ---- Write ----

QByteArray TDocumento::ConteudoArquivo() const {
    // PathRel is derived from the current reports directory. SalvarComo passes the target
    // directory instead.
    return conteudo(DiretorioRelatorios);
}

QByteArray TDocumento::conteudo(const QString &diretorio) const {
    // Sections go out as Global, then the SQL sections, then each band followed by its own
    // objects, then Parametros. leObjeto attaches an object to the last band before it, so this
    // order rebuilds the same tree.
    TRegIniFile ini = TRegIniFile::DoConteudo({});
    ini.WriteString(kGlobal, QStringLiteral("PathRel"), pathRel(diretorio));
    ini.WriteInteger(kGlobal, QStringLiteral("Height"), ReportLines);
    ini.WriteInteger(kGlobal, QStringLiteral("Width"), ReportColumns);
    ini.WriteString(kGlobal, QStringLiteral("TamDoc"), Config.TamDoc);
    // The compressed flag is written back as one of the two spacings leGlobal recognises.
    ini.WriteInteger(kGlobal, QStringLiteral("EntreLinhas"), m_comprimido ? 15 : 19);
    ini.WriteString(kGlobal, QStringLiteral("SqlDetalhe"), Config.SqlDetalhe);
    ini.WriteString(kGlobal, QStringLiteral("SqlGrupo"), Config.SqlGrupo);
    ini.WriteString(kGlobal, QStringLiteral("CamposGrupo"),
                    Junta(GroupFields, QStringLiteral(",")));
    ini.WriteList(kGlobal, QStringLiteral("Observacao"), Config.Observacao);
    ini.WriteBool(kGlobal, QStringLiteral("CabColGrupo"), Config.CabColGrupo);
    ini.WriteBool(kGlobal, QStringLiteral("Baixo_Rodape"), Config.BaixoRodape);
    ini.WriteBool(kGlobal, QStringLiteral("Sumario_Rodape"), Config.SumarioRodape);
    ini.WriteBool(kGlobal, QStringLiteral("Rel_Continuo"), Config.RelContinuo);
    ini.WriteBool(kGlobal, QStringLiteral("Rels_Continuo"), Config.RelsContinuo);
    ini.WriteInteger(kGlobal, QStringLiteral("TipoPermissaoU"), TipoPermissaoU);
    // FontDefault is left out when outside 1 to 3, and reading then keeps the default sizes.
    if (FonteDefault >= 1 && FonteDefault <= 3)
        ini.WriteInteger(kGlobal, QStringLiteral("FontDefault"), FonteDefault);

    for (const auto &s : m_sqls) {
        ini.WriteList(kSqls, s->Nome, s->Texto);
        ini.WriteList(kSqlsLists, s->Nome, s->Campos);
        ini.WriteList(kSqlsListsU, s->Nome, s->CamposU);
    }

    for (const auto &b : m_bandas) {
        const QString &sb = b->Nome();
        ini.WriteString(sb, kClasse, QStringLiteral("TPanel"));
        ini.WriteInteger(sb, QStringLiteral("Width"), b->Width);
        ini.WriteInteger(sb, QStringLiteral("Height"), b->Height);
        ini.WriteString(sb, QStringLiteral("Type"), b->Tipo);
        ini.WriteBool(sb, QStringLiteral("MudaPagina"), b->MudaPagina);
        ini.WriteBool(sb, QStringLiteral("ImpMudaPg"), b->ImpMudaPg);
        ini.WriteBool(sb, QStringLiteral("ImpComUma"), b->ImpComUma);
        // Objects are written in the band's own list order, right after the band's section.
        for (const auto &o : b->m_objetos) {
            const QString &so = o->Nome();
            if (o->EhTexto()) {
                ini.WriteList(so, QStringLiteral("Text"), o->Linhas);
                ini.WriteInteger(so, QStringLiteral("Funcao"), o->Funcao);
                ini.WriteString(so, QStringLiteral("ExpressaoGrupo"), o->ExpressaoGrupo);
                ini.WriteInteger(so, QStringLiteral("GrupoSistema"), o->GrupoSistema);
            } else {
                ini.WriteString(so, QStringLiteral("Field"), o->Caption);
                ini.WriteString(so, QStringLiteral("LigSql"), o->LigSql);
                ini.WriteString(so, QStringLiteral("CampoDb"), o->CampoDb);
            }
            ini.WriteString(so, QStringLiteral("Alignment"), textoAlinhamento(o->Alinhamento));
            ini.WriteString(so, kClasse,
                            o->EhTexto() ? QStringLiteral("TTexto") : QStringLiteral("TCampo"));
            ini.WriteInteger(so, QStringLiteral("Height"), o->Height);
            ini.WriteInteger(so, QStringLiteral("Width"), o->Width);
            ini.WriteInteger(so, QStringLiteral("Line"), o->Top);
            ini.WriteInteger(so, QStringLiteral("Colum"), o->Left);
            // Parent is written for each object, but leObjeto places an object by section order
            // and does not read this key.
            ini.WriteString(so, QStringLiteral("Parent"), sb);
            ini.WriteString(so, QStringLiteral("Mascara"), o->Mascara);
            ini.WriteBool(so, QStringLiteral("ImpComUma"), o->ImpComUma);
            // TypePrint is written only when it is nonzero.
            if (const int tp = o->TypePrint())
                ini.WriteInteger(so, QStringLiteral("TypePrint"), tp);
        }
    }

    // The rows are written only when the first row has something in its second column; value(1)
    // yields an empty string when that column is absent. Rows are numbered from 1 to match the
    // names leParametros reads.
    if (!Parametros.isEmpty() && Parametros.first().value(1).size() > 0)
        for (qsizetype i = 0; i < Parametros.size(); ++i) {
            TLinhaParametro linha = Parametros[i];
            linha.resize(ColunasParametro);
            ini.WriteList(kParametros, QStringLiteral("Linha") + QString::number(i + 1), linha);
        }
    return ini.Conteudo();
}

void TDocumento::gravaArquivo(const QString &caminho, const QByteArray &bytes) {
    // A failed save leaves the previous report intact.
    GravaArquivoAtomico(caminho, bytes);
}

// The field links are checked before the content is built. The modified flag is left to the
// callers.
void TDocumento::SaveReport() {
    if (ReportFile.isEmpty())
        GeraErro(erroSemNome());
    CheckFieldLinks();
    gravaArquivo(CaminhoCompleto(), ConteudoArquivo());
}

// ---- File commands ----

QString NomeBackup(const QString &caminho) {
    // lastIndexOf gives -1 when there is no separator, so the whole path is taken as the name.
    // Example: "C:\rel\vendas.rel" gives "C:\rel\vendas.bak", and "a.b", too short for a
    // four-character extension, gives "a.b.bak".
    const qsizetype barra =
        std::max(caminho.lastIndexOf(QLatin1Char('/')), caminho.lastIndexOf(QLatin1Char('\\')));
    const QStringView nome = QStringView(caminho).sliced(barra + 1);
    // Only an extension is replaced: cutting four characters off a shorter
    // name would put the backup into another directory, over another file.
    if (nome.size() >= 4 && nome[nome.size() - 4] == QLatin1Char('.'))
        return caminho.chopped(4) + QStringLiteral(".bak");
    return caminho + QStringLiteral(".bak");
}

// Saving needs an existing name. Salvar renews the backup of the file on disk and then writes over
// it.
void TDocumento::Salvar() {
    if (ReportFile.isEmpty())
        GeraErro(erroSemNome());
    // Checked before the backup is renewed, so that a refused save keeps the
    // backup of the version before.
    CheckFieldLinks();
    const QString local = CaminhoNoDisco(CaminhoCompleto());
    const QString backup = NomeBackup(local);
    // Backup failures are silent; a report named like its own backup has none.
    if (backup != local) {
        // The old backup is removed even when there is no current file to copy, so the backup
        // never predates the last saved version.
        QFile::remove(backup);
        if (QFileInfo(local).isFile())
            QFile::copy(local, backup);
    }
    SaveReport();
    // The flag is cleared only after SaveReport returns. If the write throws, the document stays
    // marked modified.
    ClearModified();
}

void TDocumento::SalvarComo(const QString &caminho) {
    // The path is split at its last slash or backslash, and the directory keeps its separator.
    // Example: "C:/rel/vendas.rel" gives "C:/rel/" and "vendas.rel". A path ending in a separator
    // has an empty name and is refused.
    const qsizetype barra =
        std::max(caminho.lastIndexOf(QLatin1Char('/')), caminho.lastIndexOf(QLatin1Char('\\')));
    const QString diretorio = caminho.left(barra + 1);
    const QString arquivo = caminho.mid(barra + 1);
    if (arquivo.isEmpty())
        GeraErro(QStringLiteral("Informe o nome do arquivo do relatório."));
    CheckFieldLinks();
    gravaArquivo(caminho, conteudo(diretorio));
    // The report takes the new name only once it has been written there.
    DiretorioRelatorios = diretorio;
    ReportFile = arquivo;
    emit arquivoAlterado();
    ClearModified();
}

// A true result means the caller may go on, because the changes were saved, discarded or did not
// exist.
bool TDocumento::SalvaAlteracoes(bool perguntar) {
    if (!m_modified)
        return true;
    if (perguntar) {
        // Without a Pergunta callback the answer counts as Cancelar, so the caller stops.
        const TResposta r = Pergunta ? Pergunta(MsgSalvarAlteracoes) : TResposta::Cancelar;
        if (r == TResposta::Cancelar)
            return false;
        // Nao discards the changes: the caller proceeds and nothing is written.
        if (r == TResposta::Nao)
            return true;
    }
    // An unnamed report asks for a path. No callback or an empty answer cancels.
    if (ReportFile.isEmpty()) {
        const QString caminho = PedeNomeArquivo ? PedeNomeArquivo() : QString();
        if (caminho.isEmpty())
            return false;
        SalvarComo(caminho);
        return true;
    }
    SaveReport();
    ClearModified();
    return true;
}

// The new name is set before LoadReport because LoadReport reads the path through CaminhoCompleto.
// ClearModified runs first so that the save check inside LoadReport finds nothing left to ask
// about.
TResultadoCarga TDocumento::AbreRelatorio(const QString &diretorio, const QString &arquivo,
                                          bool perguntar) {
    if (!SalvaAlteracoes(perguntar))
        return TResultadoCarga::Cancelado;
    DiretorioRelatorios = diretorio;
    ReportFile = arquivo;
    emit arquivoAlterado();
    ClearModified();
    return LoadReport();
}

// LimpaRelatorio runs only after pending changes were saved or discarded.
bool TDocumento::NovoRelatorio() {
    if (!SalvaAlteracoes(true))
        return false;
    LimpaRelatorio();
    return true;
}

// Closing follows SalvaAlteracoes, with one difference for a named report. When its file already
// exists, a second question must be answered Sim, and any other answer keeps the document open.
bool TDocumento::PodeFechar() {
    if (!m_modified)
        return true;
    const TResposta r = Pergunta ? Pergunta(MsgSalvarAlteracoes) : TResposta::Cancelar;
    if (r == TResposta::Nao)
        return true;
    if (r == TResposta::Cancelar)
        return false;
    if (ReportFile.isEmpty()) {
        // Never saved: the design is named rather than thrown away.
        const QString caminho = PedeNomeArquivo ? PedeNomeArquivo() : QString();
        if (caminho.isEmpty())
            return false;
        SalvarComo(caminho);
    } else {
        // A named report whose file is missing on disk is saved without the overwrite question.
        if (QFileInfo::exists(CaminhoNoDisco(CaminhoCompleto()))) {
            const TResposta s = Pergunta ? Pergunta(MsgSobrescreverAoFechar) : TResposta::Cancelar;
            if (s != TResposta::Sim)
                return false;
        }
        SaveReport();
        ClearModified();
    }
    // The success message is shown after either path has saved the report.
    if (Aviso)
        Aviso(MsgSalvoComExito);
    return true;
}
