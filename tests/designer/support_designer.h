#pragma once
// Helpers of the designer tests: files as bytes, and a report document wired
// to scripted answers instead of dialogs.
#include "designer/documento.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace designer_teste {

inline const QString kExemplo =
    QStringLiteral(ZIDURIV_SOURCE_DIR "/tests/report/dados/exemplo.rel");

inline QByteArray Le(const QString &caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline bool Grava(const QString &caminho, const QByteArray &bytes) {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Answers the document's questions in order and records them; a question
// beyond the script is answered "Cancelar".
struct Roteiro {
    QList<TResposta> respostas;
    QStringList perguntas;
    QStringList avisos;
    QStringList nomesPedidos; // paths returned by the name prompt, in order
    int pedidosDeNome = 0;

    void Liga(TDocumento &doc) {
        doc.Pergunta = [this](const QString &p) {
            perguntas.append(p);
            return respostas.isEmpty() ? TResposta::Cancelar : respostas.takeFirst();
        };
        doc.Aviso = [this](const QString &m) { avisos.append(m); };
        doc.PedeNomeArquivo = [this]() {
            ++pedidosDeNome;
            return nomesPedidos.isEmpty() ? QString() : nomesPedidos.takeFirst();
        };
    }
};

} // namespace designer_teste
