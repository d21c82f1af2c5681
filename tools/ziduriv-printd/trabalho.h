#pragma once
// The job handler of the print server: turns one complete message into output
// by printer model.  miFile writes the pages as text into the output directory
// under the port text's bare file name; miMatricial (ESC/P) and miLaserJato
// (PDF) go to a new file in the output directory or to the standard input of
// the configured command.  Runs on a worker thread; touches no socket.
#include "output/mensagemimpressao.h"

#include <QString>

struct TConfigTrabalho {
    QString Saida;   // output directory
    QString Comando; // shell command for printer streams; empty: files
};

struct TResultadoTrabalho {
    bool Ok = false;
    QString Descricao; // the file written or the command run, or the error
    qint64 BytesSaida = 0;
};

TResultadoTrabalho ExecutaTrabalho(const TMensagemImpressao &mensagem,
                                   const TConfigTrabalho &config);

// The port text reduced to a bare file name: the part after the last "/", "\"
// or ":", without control characters or leading dots; "relatorio.txt" when
// nothing is left.
QString NomeArquivoSeguro(const QString &porta);

// Creates a new file in the directory under the name or, when it is taken,
// under "base-1.ext", "base-2.ext", ...; never follows a link and never
// overwrites.  Returns the open descriptor and sets `caminho`; EErro on failure.
int CriaArquivoUnico(const QString &diretorio, const QString &nome, QString &caminho);
