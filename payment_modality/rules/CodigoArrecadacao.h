// Utility and tax bar codes (FEBRABAN collection layout, "arrecadação"): 44 digits
// whose position 2 is the segment, position 3 the value identifier (6 or 7: check digits
// modulo 10, otherwise modulo 11), position 4 the general check digit and positions 5 to
// 15 the amount. The typeable line is four blocks of 12 digits: eleven positions of the
// code and the block's own check digit.
#pragma once

#include "platform/money/Money.h"

#include <QDate>
#include <QString>

#include <array>

namespace titulos {

inline const QString MsgQuantidadeCodigoArrecadacao =
    QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!");
inline const QString MsgDigitoArrecadacao =
    QStringLiteral("Atenção! Dígito Verificador não confere!");
inline const QString MsgTamanhoBloco = QStringLiteral(
    "Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique.");
inline const QString MsgBloco1Primeiro = QStringLiteral(
    "Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. "
    "Por favor verifique.");
// The block message is spelt as the users know it.
inline const QString MsgDigitoBloco = QStringLiteral("Atenção! Dígito Verificardo não confere!");

// A decomposed collection code.
struct TCodBarFEBRABAN {
  QString codigoBarra;
  QString linhaDigitavelBloco1;
  QString linhaDigitavelBloco2;
  QString linhaDigitavelBloco3;
  QString linhaDigitavelBloco4;
  QDate DataVencimento;  // invalid: the code carries no usable due date
  money::Money valor;
  QChar segmento;            // position 2
  QChar identificadorValor;  // position 3
  // Identifiers 7 and 9 carry a quantity of a reference index rather than reais: the
  // amount is read all the same, and the caller decides what to do with it.
  bool valorEmReais = true;

  QString linhaDigitavel() const {
    return linhaDigitavelBloco1 + linhaDigitavelBloco2 + linhaDigitavelBloco3 +
           linhaDigitavelBloco4;
  }
};

struct DecomposicaoArrecadacao {
  TCodBarFEBRABAN codigo;
  QString mensagem;  // empty: decomposed
  bool valido() const { return mensagem.isEmpty(); }
};

// 10 when the value identifier is '6' or '7', otherwise 11 (a non-digit too).
int ModuloArrecadacao(QChar identificadorValor);

// Decomposes a collection code. More than 44 characters gives the length message; a
// general check digit (over positions 1-3 and 5-44) that does not match gives the
// check-digit message; both leave an empty result. A shorter code is not refused for
// its length: its check digit decides. The due date is the first eight digits of the
// free field (from position 24 in segment 6, from 20 otherwise) read as YYYYMMDD, kept
// only when it is a date not before the title's emission `emissao`. The amount is
// positions 5 to 15 in cents (0 when they are not a number).
DecomposicaoArrecadacao DecompoeCodBarArrecadacao(const QString& codigo, QDate emissao);

// A 44-character code whose free field carries a due date not before `emissao`.
bool TemVencimentoCodBarArrecadacao(const QString& codigo, QDate emissao);

// The check of one block left by the user, `bloco1` being the page's first block:
// empty text when it passes (an empty block passes), else the message.
QString ConfereBlocoArrecadacao(const QString& bloco, const QString& bloco1);

// The bar code of four blocks: the first 11 characters of each, once the blocks
// together are 48 characters long; empty before that.
QString CodigoDosBlocosArrecadacao(const std::array<QString, 4>& blocos);

// A whole 48-digit typeable line: each block checked, then the code it gives decomposed.
DecomposicaoArrecadacao ConfereLinhaArrecadacao(const QString& linha, QDate emissao);

}  // namespace titulos
