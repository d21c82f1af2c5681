#pragma once
// Subcommands of ziduriv-run.  Each cmd_*.cpp registers one with
// REGISTRA_COMANDO; main() looks the first argument up and runs it.
// A subcommand gets its own arguments (without the program and subcommand
// names), prints its result on standard output and returns the exit code.
// Errors it raises as EErro are printed on standard error with exit code 1.
#include <QStringList>
#include <functional>

using FuncaoComando = std::function<int(const QStringList &argumentos)>;

bool RegistraComando(const char *nome, const char *uso, FuncaoComando funcao);

// Writes UTF-8 text to standard output / standard error, flushing at once.
void Saida(const QString &texto);
void SaidaErro(const QString &texto);

#define REGISTRA_COMANDO(nome, uso, funcao)                                                       \
    static const bool registrado_##funcao = RegistraComando(nome, uso, funcao)
