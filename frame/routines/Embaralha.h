// Reversible text scrambler for the slip data kept in the bank-slip
// homologation records.
//
// Scrambled form: two upper-case hexadecimal digits per byte, no separators,
// first a random start byte, then one byte per character of the plain text.
// The key is the caller's key followed by a built-in key of 47 characters,
// read from the environment variable ZORVA_CHAVE_EMBARALHA when it is set and
// not empty; every reader and writer of scrambled data must use the same one.
#pragma once

#include <QString>

#include <functional>

// Draws the start byte of a scramble, 0 to 255 (only the low 8 bits are used).
using GeradorByteInicial = std::function<int()>;

// The built-in key: ZORVA_CHAVE_EMBARALHA, or the installation default.
QString ChaveEmbaralhaInterna();

// Mode "E" scrambles `texto`, mode "D" restores a scrambled text; any other
// mode (lower-case letters included) gives an empty text. Restoring a text that
// is not a scrambled form (fewer than four characters, odd length, characters
// other than hex digits) also gives an empty text. Characters of codes 1 to 254
// survive a round trip.
QString EmbaralhaTexto(const QString& modo, const QString& texto, const QString& chave);
QString EmbaralhaTexto(const QString& modo, const QString& texto, const QString& chave,
                       const GeradorByteInicial& gerador);
// The same, the result written into `resultado`.
void EmbaralhaTexto(const QString& modo, const QString& texto, const QString& chave,
                    QString& resultado);
