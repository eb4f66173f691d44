/*
 * Checks and takes apart 44-character collection bar codes and the 48-digit typeable line that
 * stands for them. A line goes through ConfereLinhaArrecadacao, which checks its four blocks,
 * joins the first eleven characters of each and hands the code to DecompoeCodBarArrecadacao, the
 * routine that also takes a bar code directly. The value identifier in position 3 picks the
 * modulus for the general digit and the block digits alike, so it has to be known before a check
 * can run. Nothing is kept between calls, and a refusal comes back as a message with an empty
 * result.
 */
#include "payment_modality/rules/CodigoArrecadacao.h"

#include "frame/routines/Rotinas.h"

namespace titulos {

namespace {

// QChar::isDigit also accepts the digits of other scripts, so the bound of 128 keeps this to ASCII
// 0 to 9.
int digitoOuZero(QChar c) { return c.isDigit() && c.unicode() < 128 ? c.digitValue() : 0; }

QDate vencimentoDoCampoLivre(const QString& codigo, QDate emissao) {
  // Segment 6 reads positions 24 to 31, the others 20 to 27; a code too short to give all eight
  // characters has no due date.
  const int inicio = codigo.mid(1, 1) == QLatin1String("6") ? 24 : 20;
  const QString texto = codigo.mid(inicio - 1, 8);
  if (texto.size() != 8) return {};
  bool okAno = false, okMes = false, okDia = false;
  const int ano = texto.left(4).toInt(&okAno);
  const int mes = texto.mid(4, 2).toInt(&okMes);
  const int dia = texto.mid(6, 2).toInt(&okDia);
  if (!okAno || !okMes || !okDia) return {};
  const QDate data(ano, mes, dia);
  // A date equal to the emission is kept. Without a valid emission only the calendar test applies,
  // which drops 20250230 in either case.
  if (!data.isValid() || (emissao.isValid() && data < emissao)) return {};
  return data;
}

}  // namespace

int ModuloArrecadacao(QChar identificadorValor) {
  return identificadorValor == QLatin1Char('6') || identificadorValor == QLatin1Char('7') ? 10 : 11;
}

DecomposicaoArrecadacao DecompoeCodBarArrecadacao(const QString& codigo, QDate emissao) {
  if (codigo.size() > 44) return {{}, MsgQuantidadeCodigoArrecadacao};
  TCodBarFEBRABAN r;
  r.codigoBarra = codigo;
  r.segmento = codigo.size() > 1 ? codigo.at(1) : QChar();
  r.identificadorValor = codigo.size() > 2 ? codigo.at(2) : QChar();
  r.valorEmReais =
      r.identificadorValor != QLatin1Char('7') && r.identificadorValor != QLatin1Char('9');
  bool ok = false;
  // Positions 5 to 15: 00000012345 is read as 12345 cents, which is 123.45.
  const qint64 centavos = codigo.mid(4, 11).toLongLong(&ok);
  r.valor = money::Money::fromCents(ok ? centavos : 0);
  r.DataVencimento = vencimentoDoCampoLivre(codigo, emissao);

  const int modulo = ModuloArrecadacao(r.identificadorValor);
  // Position 4 is left out of its own sum, which leaves 43 characters of a full code.
  const QString semDigito = codigo.left(3) + codigo.mid(4);
  const int digito = codigo.size() > 3 ? digitoOuZero(codigo.at(3)) : 0;
  if (CalculaDigitoModulo(semDigito, modulo) != digito) return {{}, MsgDigitoArrecadacao};

  // Block 1 covers positions 1 to 11, the general digit among them, and block 4 ends at position
  // 44.
  const auto bloco = [&](int n) {
    const QString parte = codigo.mid(11 * (n - 1), 11);
    return parte + QString::number(CalculaDigitoModulo(parte, modulo));
  };
  r.linhaDigitavelBloco1 = bloco(1);
  r.linhaDigitavelBloco2 = bloco(2);
  r.linhaDigitavelBloco3 = bloco(3);
  r.linhaDigitavelBloco4 = bloco(4);
  return {r, {}};
}

bool TemVencimentoCodBarArrecadacao(const QString& codigo, QDate emissao) {
  return codigo.size() == 44 && vencimentoDoCampoLivre(codigo, emissao).isValid();
}

QString ConfereBlocoArrecadacao(const QString& bloco, const QString& bloco1) {
  if (bloco.isEmpty()) return {};
  if (bloco.size() != 12) return MsgTamanhoBloco;
  // The modulus comes from position 3 of block 1, so no block can be checked until block 1 is
  // complete.
  if (bloco1.size() < 12) return MsgBloco1Primeiro;
  const int modulo = ModuloArrecadacao(bloco1.at(2));
  if (CalculaDigitoModulo(bloco.left(11), modulo) != digitoOuZero(bloco.at(11)))
    return MsgDigitoBloco;
  return {};
}

QString CodigoDosBlocosArrecadacao(const std::array<QString, 4>& blocos) {
  qsizetype total = 0;
  for (const QString& b : blocos) total += b.size();
  if (total != 48) return {};
  QString codigo;
  for (const QString& b : blocos) codigo += b.left(11);
  return codigo;
}

DecomposicaoArrecadacao ConfereLinhaArrecadacao(const QString& linha, QDate emissao) {
  if (linha.size() != 48) return {{}, MsgTamanhoBloco};
  for (const QChar c : linha)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {{}, MsgDigitoBloco};
  const std::array<QString, 4> blocos = {linha.mid(0, 12), linha.mid(12, 12), linha.mid(24, 12),
                                         linha.mid(36, 12)};
  for (const QString& b : blocos)
    if (const QString m = ConfereBlocoArrecadacao(b, blocos[0]); !m.isEmpty()) return {{}, m};
  return DecompoeCodBarArrecadacao(CodigoDosBlocosArrecadacao(blocos), emissao);
}

}  // namespace titulos
