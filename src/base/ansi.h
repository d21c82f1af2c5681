#pragma once
// Windows-1252, the character set of report files, page records and print
// messages.  Text is QString in memory and converted only at file and socket
// boundaries, with these two table-driven functions.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

QString AnsiParaTexto(QByteArrayView bytes);
// Characters outside Windows-1252 become '?'.
QByteArray TextoParaAnsi(QStringView texto);
// The same written at destino, which has room for texto.size() bytes (one
// byte per character): the page store encodes straight into its buffer.
void TextoParaAnsi(QStringView texto, char *destino);
// One character; '?' when it has no Windows-1252 byte.
char CaractereParaAnsi(QChar c);
