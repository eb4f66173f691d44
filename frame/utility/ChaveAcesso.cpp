/*
 * Checks an access key in two stages and reports through mensagem, which ends empty when the key
 * passes. Length and check digit come first, and either failure returns at once, so the later
 * field slices can rely on 44 digits. Only when cnpj is given are the key's fields compared with
 * the note's data, and those mismatches are gathered into one message.
 */
#include "utility/ChaveAcesso.h"

#include "utility/Rotinas.h"

namespace {

const QString quebra = QStringLiteral("\n");

// Positions are 1-based, as in the NF-e layout.
QString trecho(const QString& chave, int posicao, int tamanho) {
  return chave.mid(posicao - 1, tamanho);
}

// At most nine digits are read here, so the largest value, 999999999, fits an int.
int numeroEm(const QString& chave, int posicao, int tamanho) {
  return trecho(chave, posicao, tamanho).toInt();
}

}  // namespace

void ValidaChaveAcesso(const QString& chave, int estado, const QString& cnpj,
                       const QDateTime& emissao, int modelo, int serie, int numero,
                       const QString& cnpjAlternativo, QString& mensagem) {
  mensagem.clear();

  if (chave.size() != 44) {
    mensagem = QStringLiteral("Chave de Acesso deve possuir 44 dígitos") + quebra;
    return;
  }

  // DigitoModulo11 answers empty when the first 43 positions are not all
  // digits, which never equals position 44: such a key is simply invalid.
  const QString digito = DigitoModulo11(chave.left(43), 9, false);
  if (digito.isEmpty() || digito != chave.mid(43, 1)) {
    mensagem = QStringLiteral("Chave de Acesso Inválida!") + quebra;
    return;
  }

  if (cnpj.isEmpty()) return;

  QString divergencias;
  if (numeroEm(chave, 1, 2) != estado)
    divergencias += QStringLiteral("   Estado inválido") + quebra;
  // Year and month sit as yyMM in positions 3 to 6: March 2024 is 2403.
  if (trecho(chave, 5, 2) != emissao.toString(QStringLiteral("MM")))
    divergencias += QStringLiteral("   Mês Inválido") + quebra;
  if (trecho(chave, 3, 2) != emissao.toString(QStringLiteral("yy")))
    divergencias += QStringLiteral("   Ano Inválido") + quebra;

  const QString emitente = trecho(chave, 7, 14);
  const int serieChave = numeroEm(chave, 23, 3);
  const bool serieAvulsa = serieChave >= 890 && serieChave <= 899;
  // An 11-digit number gains three zeros, 12345678901 becoming 00012345678901, while
  // cnpjAlternativo is compared unpadded. Series 890 to 899 waive this comparison only.
  if (emitente != PreencheZerosEsquerda(cnpj, 14) &&
      (cnpjAlternativo.isEmpty() || emitente != cnpjAlternativo) && !serieAvulsa)
    divergencias += QStringLiteral("   CNPJ/CPF inválido") + quebra;

  if (numeroEm(chave, 21, 2) != modelo)
    divergencias += QStringLiteral("   Modelo inválido") + quebra;
  if (serieChave != serie) divergencias += QStringLiteral("   Série inválida") + quebra;
  if (numeroEm(chave, 26, 9) != numero)
    divergencias += QStringLiteral("   Número inválido") + quebra;

  if (!divergencias.isEmpty())
    mensagem = QStringLiteral("Divergencia entre Chave de Acesso e Informação Digitada na Nota: ") +
               quebra + divergencias +
               QStringLiteral("Por Favor Corrija a Informação e Tente Novamente!");
}
