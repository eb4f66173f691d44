#include "frame/routines/ChaveAcesso.h"

#include "frame/routines/Rotinas.h"

namespace {

const QString quebra = QStringLiteral("\n");

// Positions are 1-based, as in the NF-e layout.
QString trecho(const QString& chave, int posicao, int tamanho) {
  return chave.mid(posicao - 1, tamanho);
}

int numeroEm(const QString& chave, int posicao, int tamanho) {
  return trecho(chave, posicao, tamanho).toInt();
}

// The key's check digit over its first 43 positions: modulo 11, weights 2..9 from the
// right, 0 when the remainder is below 2. Each position counts as its character code
// less 48, so that the issuer's alphanumeric CNPJ (capital letters in positions 7 to 18)
// weighs as the tax authority computes it; for digits that is DigitoModulo11. Empty when
// a position holds anything else.
QString digitoChave(const QString& base) {
  int soma = 0;
  int peso = 2;
  for (qsizetype i = base.size() - 1; i >= 0; --i) {
    const QChar c = base.at(i);
    const bool digito = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const bool letraCnpj = c >= QLatin1Char('A') && c <= QLatin1Char('Z') && i >= 6 && i < 18;
    if (!digito && !letraCnpj) return {};
    soma += (c.unicode() - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int r = soma % 11;
  return QString::number(r > 1 ? 11 - r : 0);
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

  // digitoChave answers empty for a character out of place, which never equals
  // position 44: such a key is simply invalid.
  const QString digito = digitoChave(chave.left(43));
  if (digito.isEmpty() || digito != chave.mid(43, 1)) {
    mensagem = QStringLiteral("Chave de Acesso Inválida!") + quebra;
    return;
  }

  if (cnpj.isEmpty()) return;

  QString divergencias;
  if (numeroEm(chave, 1, 2) != estado)
    divergencias += QStringLiteral("   Estado inválido") + quebra;
  if (trecho(chave, 5, 2) != emissao.toString(QStringLiteral("MM")))
    divergencias += QStringLiteral("   Mês Inválido") + quebra;
  if (trecho(chave, 3, 2) != emissao.toString(QStringLiteral("yy")))
    divergencias += QStringLiteral("   Ano Inválido") + quebra;

  const QString emitente = trecho(chave, 7, 14);
  const int serieChave = numeroEm(chave, 23, 3);
  const bool serieAvulsa = serieChave >= 890 && serieChave <= 899;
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
