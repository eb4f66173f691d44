/*
 * Helpers that trim, pad and convert texts, compute and verify check digits, calculate SHA-1
 * digests and encode text. Refused input shows in the result: an empty text, false, -1 or the
 * caller's default. A digest takes one context through SHA1Inicia, any number of SHA1Atualiza
 * calls and SHA1Finaliza, in that order; SHA1Texto runs that sequence for one text.
 */
#include "frame/routines/Rotinas.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <dlfcn.h>
#include <link.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool ehDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

int valorDigito(QChar c) { return c.unicode() - u'0'; }

// An empty text passes, so a caller that needs a given length tests it too.
bool somenteDigitos(const QString& texto) {
  for (QChar c : texto)
    if (!ehDigito(c)) return false;
  return true;
}

// Digit at a 1-based position; positions past the end of the text count as 0.
// The caller has made sure that the text holds digits only.
int digitoEm(const QString& texto, int posicao) {
  return posicao <= texto.size() ? valorDigito(texto.at(posicao - 1)) : 0;
}

// Modulo 10 check digit of positions [inicio, fim] (1-based, inclusive).
int digitoModulo10Campo(const QString& texto, int inicio, int fim) {
  // The last position weighs 2, then 1 and 2 alternate leftwards; a two-digit product counts as
  // the sum of its digits. For "18", 16 counts 7 and 1 counts 1: the sum 8 gives check digit 2.
  qint64 soma = 0;
  int peso = 2;
  for (int i = fim; i >= inicio; --i) {
    const int produto = digitoEm(texto, i) * peso;
    soma += produto / 10 + produto % 10;
    peso = peso == 2 ? 1 : 2;
  }
  const int resto = int(soma % 10);
  return resto == 0 ? 0 : 10 - resto;
}

}  // namespace

// ---------------------------------------------------------------------------
// Texts

QString RepeteCaractere(QChar caractere, int quantidade) {
  // The padding routines pass a zero or negative quantity when the text already fills the width;
  // nothing is added then.
  if (quantidade <= 0) return {};
  return QString(quantidade, caractere);
}

// Strips U+0020 only; tabs and line breaks stay, unlike with QString::trimmed().
QString RemoveBrancosDireita(const QString& texto) {
  qsizetype fim = texto.size();
  while (fim > 0 && texto.at(fim - 1) == QLatin1Char(' ')) --fim;
  return texto.left(fim);
}

QString RemoveBrancosEsquerda(const QString& texto) {
  qsizetype inicio = 0;
  while (inicio < texto.size() && texto.at(inicio) == QLatin1Char(' ')) ++inicio;
  return texto.mid(inicio);
}

QString RemoveBrancos(const QString& texto) {
  return RemoveBrancosEsquerda(RemoveBrancosDireita(texto));
}

QString PreencheEsquerda(const QString& texto, int largura) {
  return RepeteCaractere(QLatin1Char(' '), largura - int(texto.size())) + RemoveBrancos(texto);
}

QString PreencheZerosEsquerda(const QString& texto, int largura) {
  return RepeteCaractere(QLatin1Char('0'), largura - int(texto.size())) + RemoveBrancos(texto);
}

QString RemoveTrecho(const QString& texto, int posicao, int quantidade) {
  // Positions count from 1. A quantity reaching past the end removes what is there: "abcdef" from
  // 3 for 10 gives "ab".
  if (posicao < 1 || posicao > texto.size() || quantidade <= 0) return texto;
  QString resultado = texto;
  resultado.remove(posicao - 1, quantidade);
  return resultado;
}

TDataHoraDecomposta DecompoeDataHora(const QDateTime& dataHora) {
  TDataHoraDecomposta r;
  if (!dataHora.isValid()) return r;
  const QDate d = dataHora.date();
  const QTime t = dataHora.time();
  r.Ano = quint16(d.year());
  r.Mes = quint16(d.month());
  r.Dia = quint16(d.day());
  r.Hora = quint16(t.hour());
  r.Minuto = quint16(t.minute());
  r.Segundo = quint16(t.second());
  r.Milissegundo = quint16(t.msec());
  return r;
}

QString SomenteNumeros15(const QString& texto) {
  QString digitos;
  for (QChar c : texto)
    if (ehDigito(c)) digitos.append(c);
  if (digitos.isEmpty()) return QStringLiteral("000000000000000");

  // Leading zeros go first so that the limit below counts significant digits; an all-zero text
  // keeps its last one.
  qsizetype primeiro = 0;
  while (primeiro < digitos.size() - 1 && digitos.at(primeiro) == QLatin1Char('0')) ++primeiro;
  QString significativos = digitos.mid(primeiro);

  // Up to 15 significant digits a double holds the value exactly; beyond that
  // the number is what the nearest double says it is.
  if (significativos.size() > 15) {
    const double valor = std::strtod(significativos.toLatin1().constData(), nullptr);
    // Digits too many for a double convert to infinity and then stay as they are.
    if (std::isfinite(valor)) significativos = QString::number(valor, 'f', 0);
  }
  return PreencheZerosEsquerda(significativos, 15);
}

double TextoParaFloat(const QString& texto, double padrao) {
  QString normalizado = texto;
  // Points are thousands separators and must go before the comma becomes the decimal point:
  // "1.234,56" gives 1234.56, and "1.5" gives 15.
  normalizado.remove(QLatin1Char('.'));
  normalizado = normalizado.trimmed();
  if (normalizado.isEmpty()) return padrao;
  normalizado.replace(QLatin1Char(','), QLatin1Char('.'));
  // Only a sign, digits and one decimal point: the conversion below would also take
  // an exponent ("1e5"), which a number written this way never has.
  static const QRegularExpression forma(
      QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)$"));
  if (!forma.match(normalizado).hasMatch()) return padrao;
  bool ok = false;
  const double valor = QLocale::c().toDouble(normalizado, &ok);
  if (!ok || !std::isfinite(valor)) return padrao;
  return valor;
}

QString CaminhoModulo() {
  // The address of this very function leads to the object file it was linked into, so a shared
  // library finds its own path.
  Dl_info info{};
  link_map* mapa = nullptr;
  if (dladdr1(reinterpret_cast<void*>(&CaminhoModulo), &info, reinterpret_cast<void**>(&mapa),
              RTLD_DL_LINKMAP) == 0)
    return {};
  // The program itself has an empty name in the link map (dladdr would answer
  // argv[0], which may be relative or wrong).
  if (mapa == nullptr || mapa->l_name == nullptr || mapa->l_name[0] == '\0') {
    const QFileInfo programa(QStringLiteral("/proc/self/exe"));
    return programa.symLinkTarget();
  }
  return QFileInfo(QString::fromLocal8Bit(mapa->l_name)).absoluteFilePath();
}

// ---------------------------------------------------------------------------
// Check digits and bank documents

namespace {

// The positions of a CPF or CNPJ without the mask's separators; empty when a character
// is neither a separator nor allowed in the number (letters only with `letras`, and
// then only before the two check digits).
QString posicoesCpfCnpj(const QString& texto, int tamanho, bool letras) {
  QString p;
  for (const QChar c : texto) {
    if (c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('-')) continue;
    const bool digito = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const bool letra = letras && c >= QLatin1Char('A') && c <= QLatin1Char('Z');
    if (!digito && !(letra && p.size() < tamanho - 2)) return {};
    p += c;
  }
  // The length test comes first, as p.at(0) needs a position to read. One repeated character is
  // refused because the arithmetic alone accepts eleven times "1".
  if (p.size() != tamanho || p.count(p.at(0)) == tamanho) return {};
  return p;
}

// Modulo 11 over the first n positions (character code less 48), weights 2..pesoMaximo
// from the right: 0 when the remainder is below 2, else 11 - r.
int digitoCpfCnpj(const QString& p, int n, int pesoMaximo) {
  // For "123456789" with maximum 11 the sum is 210, remainder 1, digit 0; with that 0 appended it
  // is 255, remainder 2, digit 9, so 12345678909 passes. A letter counts its code less 48: "A" is
  // 17.
  int soma = 0;
  int peso = 2;
  for (int i = n - 1; i >= 0; --i) {
    soma += (p.at(i).unicode() - '0') * peso;
    peso = peso == pesoMaximo ? 2 : peso + 1;
  }
  const int r = soma % 11;
  return r < 2 ? 0 : 11 - r;
}

// The second check digit is computed over a run that includes the first. An empty text is tested
// first, as the indexes would be negative.
bool digitosCpfCnpj(const QString& p, int pesoMaximo) {
  const int n = int(p.size());
  return !p.isEmpty() && digitoCpfCnpj(p, n - 2, pesoMaximo) == p.at(n - 2).unicode() - '0' &&
         digitoCpfCnpj(p, n - 1, pesoMaximo) == p.at(n - 1).unicode() - '0';
}

}  // namespace

bool CpfValido(const QString& cpf) {
  // The CPF's weights rise to 10 and 11 without wrapping: a maximum above its length.
  return digitosCpfCnpj(posicoesCpfCnpj(cpf, 11, false), 11);
}

bool CnpjValido(const QString& cnpj) { return digitosCpfCnpj(posicoesCpfCnpj(cnpj, 14, true), 9); }

// Only masks, without verifying check digits: "12345678909" becomes "123.456.789-09". A text that
// is not bare, or has another length, returns as received, with its outer blanks.
QString FormataCpfCnpj(const QString& numero) {
  const QString t = numero.trimmed();
  const auto forma = [&](int tamanho, bool letras) {
    if (t.size() != tamanho) return false;
    for (qsizetype i = 0; i < t.size(); ++i) {
      const QChar c = t.at(i);
      const bool digito = c >= QLatin1Char('0') && c <= QLatin1Char('9');
      const bool letra =
          letras && i < tamanho - 2 && c >= QLatin1Char('A') && c <= QLatin1Char('Z');
      if (!digito && !letra) return false;
    }
    return true;
  };
  if (forma(11, false))
    return QStringLiteral("%1.%2.%3-%4").arg(t.mid(0, 3), t.mid(3, 3), t.mid(6, 3), t.mid(9, 2));
  if (forma(14, true))
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(t.mid(0, 2), t.mid(2, 3), t.mid(5, 3), t.mid(8, 4), t.mid(12, 2));
  return numero;
}

// The last digit weighs 2 and the weight grows leftwards to pesoMaximo, then restarts at 2. For
// "123" with maximum 9 the sum is 6 + 6 + 4 = 16, remainder 5: restoBruto gives "5", otherwise the
// result is "6". An empty text gives "0".
QString DigitoModulo11(const QString& digitos, int pesoMaximo, bool restoBruto) {
  if (!somenteDigitos(digitos)) return {};
  // Sums and weights in 64 bits: a long text or a large maximum weight cannot wrap.
  qint64 soma = 0;
  qint64 peso = 2;
  for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
    soma += valorDigito(digitos.at(i)) * peso;
    if (++peso > pesoMaximo) peso = 2;
  }
  const int resto = int(soma % 11);
  if (restoBruto) return QString::number(resto);
  return QString::number(resto > 1 ? 11 - resto : 0);
}

QString DigitoVerificador7(const QString& numero) {
  // Padding lines the digits up with the fixed weights; a longer number is not cut and fails the
  // size test. "1234" becomes "0001234", sum 30, remainder 8, digit 3.
  const QString n = PreencheZerosEsquerda(numero, 7);
  if (n.size() != 7 || !somenteDigitos(n)) return {};
  static constexpr int pesos[7] = {2, 7, 6, 5, 4, 3, 2};
  qint64 soma = 0;
  for (int i = 0; i < 7; ++i) soma += valorDigito(n.at(i)) * pesos[i];
  const int resto = int(soma % 11);
  return QString::number(resto <= 1 ? 0 : 11 - resto);
}

int CalculaDigitoModulo(const QString& digitos, int modulo) {
  if (modulo != 10 && modulo != 11) return -1;
  qint64 soma = 0;
  int peso = 2;
  for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
    const QChar c = digitos.at(i);
    // A skipped character does not advance the weight, so masked and bare numbers agree. "1-8"
    // gives 2 for modulo 10, and for modulo 11 sum 19, remainder 8, digit 3.
    if (!ehDigito(c)) continue;
    const int produto = valorDigito(c) * peso;
    if (modulo == 10) {
      soma += produto / 10 + produto % 10;
      peso = peso == 2 ? 1 : 2;
    } else {
      soma += produto;
      if (++peso > 9) peso = 2;
    }
  }
  const int resto = int(soma % modulo);
  if (resto == 0) return 0;
  if (modulo == 10) return 10 - resto;
  return resto == 1 ? 0 : 11 - resto;
}

bool ValidaCodigoBarras(const QString& codigo) {
  // A bar code is always 44 digits: a shorter text is never valid, even when the
  // missing positions would weigh nothing.
  if (codigo.size() != 44 || !somenteDigitos(codigo)) return false;
  qint64 soma = 0;
  int peso = 2;
  for (int posicao = 44; posicao >= 1; --posicao) {
    // Position 5 is the check digit itself and is left out without using up a weight: position 6
    // weighs 8, position 4 weighs 9.
    if (posicao == 5) continue;
    soma += digitoEm(codigo, posicao) * peso;
    if (++peso > 9) peso = 2;
  }
  const int resto = int(soma % 11);
  // The expected digit is never 0: remainders 0 and 1 would give 11 and 10, so 1 stands in.
  const int esperado = (resto == 0 || resto == 1 || resto == 10) ? 1 : 11 - resto;
  return valorDigito(codigo.at(4)) == esperado;
}

bool ValidaLinhaDigitavel(const QString& linha) {
  // A typeable line is always 47 characters (an empty or cut line is not valid);
  // only its three first fields carry the checks made here.
  if (linha.size() != 47 || !somenteDigitos(linha.left(32))) return false;
  struct Campo {
    int inicio, fim, digito;
  };
  // First, last and check position of each field, 1-based. Positions 33 to 47 are not looked at
  // and may hold any character.
  static constexpr Campo campos[] = {{1, 9, 10}, {11, 20, 21}, {22, 31, 32}};
  for (const Campo& campo : campos)
    if (digitoModulo10Campo(linha, campo.inicio, campo.fim) != digitoEm(linha, campo.digito))
      return false;
  return true;
}

// ---------------------------------------------------------------------------
// SHA-1

namespace {

constexpr quint32 rotl(quint32 x, int n) { return (x << n) | (x >> (32 - n)); }

void sha1Bloco(TSHA1Contexto& ctx) {
  quint32 w[80];
  for (int i = 0; i < 16; ++i)
    w[i] = quint32(ctx.Buffer[4 * i]) << 24 | quint32(ctx.Buffer[4 * i + 1]) << 16 |
           quint32(ctx.Buffer[4 * i + 2]) << 8 | quint32(ctx.Buffer[4 * i + 3]);
  for (int i = 16; i < 80; ++i) w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

  quint32 a = ctx.Estado[0], b = ctx.Estado[1], c = ctx.Estado[2], d = ctx.Estado[3],
          e = ctx.Estado[4];
  for (int i = 0; i < 80; ++i) {
    quint32 f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999u;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1u;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDCu;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6u;
    }
    const quint32 t = rotl(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = rotl(b, 30);
    b = a;
    a = t;
  }
  ctx.Estado[0] += a;
  ctx.Estado[1] += b;
  ctx.Estado[2] += c;
  ctx.Estado[3] += d;
  ctx.Estado[4] += e;

  std::memset(w, 0, sizeof w);
  // SHA1Finaliza counts on this: the bytes past Pendentes are zero, so its padding needs no
  // filling.
  std::memset(ctx.Buffer, 0, sizeof ctx.Buffer);
  ctx.Pendentes = 0;
}

}  // namespace

void SHA1Inicia(TSHA1Contexto& contexto) {
  contexto.Estado[0] = 0x67452301u;
  contexto.Estado[1] = 0xEFCDAB89u;
  contexto.Estado[2] = 0x98BADCFEu;
  contexto.Estado[3] = 0x10325476u;
  contexto.Estado[4] = 0xC3D2E1F0u;
  contexto.ContagemAlta = 0;
  contexto.ContagemBaixa = 0;
  std::memset(contexto.Buffer, 0, sizeof contexto.Buffer);
  contexto.Pendentes = 0;
}

void SHA1Atualiza(TSHA1Contexto& contexto, const void* dados, qsizetype quantidade) {
  if (dados == nullptr || quantidade <= 0) return;
  // The length is counted in bits; joining the two 32-bit halves for the addition lets the carry
  // reach the high one.
  const quint64 bits =
      (quint64(contexto.ContagemAlta) << 32 | contexto.ContagemBaixa) + quint64(quantidade) * 8u;
  contexto.ContagemAlta = quint32(bits >> 32);
  contexto.ContagemBaixa = quint32(bits);

  const auto* p = static_cast<const quint8*>(dados);
  // A block is processed the moment it fills, so fewer than 64 bytes are pending on return and
  // SHA1Finaliza has room for its marker byte.
  while (quantidade > 0) {
    const qsizetype cabe = qMin<qsizetype>(64 - contexto.Pendentes, quantidade);
    std::memcpy(contexto.Buffer + contexto.Pendentes, p, size_t(cabe));
    contexto.Pendentes += quint32(cabe);
    p += cabe;
    quantidade -= cabe;
    if (contexto.Pendentes == 64) sha1Bloco(contexto);
  }
}

void SHA1Atualiza(TSHA1Contexto& contexto, const QByteArray& dados) {
  SHA1Atualiza(contexto, dados.constData(), dados.size());
}

void SHA1Finaliza(TSHA1Contexto& contexto, TSHA1Digest& digest) {
  contexto.Buffer[contexto.Pendentes++] = 0x80;
  // The final block ends with the 8-byte message length. With 55 bytes pending the marker makes 56
  // and one block is enough; with 56 the padding runs into a second one.
  if (contexto.Pendentes > 56) {
    contexto.Pendentes = 64;  // the rest of the buffer is already zero
    sha1Bloco(contexto);
  }
  const quint32 contagem[2] = {contexto.ContagemAlta, contexto.ContagemBaixa};
  for (int i = 0; i < 8; ++i)
    contexto.Buffer[56 + i] = quint8(contagem[i / 4] >> (24 - 8 * (i % 4)));
  sha1Bloco(contexto);

  for (int i = 0; i < 20; ++i) digest[i] = quint8(contexto.Estado[i / 4] >> (24 - 8 * (i % 4)));
  // The starting state is gone after this; SHA1Inicia must run before the context is used again.
  std::memset(&contexto, 0, sizeof contexto);
}

void SHA1Texto(const QString& texto, TSHA1Digest& digest) {
  // The first n bytes of the UTF-16LE image, n = number of characters.
  const qsizetype n = texto.size();
  QByteArray bytes(n, '\0');
  // Even indexes take a character's low byte, odd ones its high byte: "ABC" gives 41 00 42 in
  // hexadecimal.
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t unidade = texto.at(i / 2).unicode();
    bytes[i] = char(i % 2 == 0 ? unidade & 0xFF : unidade >> 8);
  }
  TSHA1Contexto contexto;
  SHA1Inicia(contexto);
  SHA1Atualiza(contexto, bytes);
  SHA1Finaliza(contexto, digest);
}

QString DigestParaHex(const TSHA1Digest& digest) {
  return QString::fromLatin1(
      QByteArray(reinterpret_cast<const char*>(digest.data()), qsizetype(digest.size())).toHex());
}

// Packs 8-bit character codes into groups of 6 bits, highest first, without padding signs. "A" is
// 01000001: 010000 gives "G", and the remaining 01, filled up to 010000, gives "G" again. A
// character above 0xFF empties the whole result.
QString Codifica6Bits(const QString& texto) {
  static constexpr char alfabeto[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/";
  QString resultado;
  resultado.reserve((texto.size() * 8 + 5) / 6);
  quint32 acumulador = 0;
  int bits = 0;
  for (QChar c : texto) {
    if (c.unicode() > 0xFF) return {};
    acumulador = acumulador * 256 + c.unicode();
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      resultado.append(QLatin1Char(alfabeto[acumulador >> bits]));
      acumulador &= (1u << bits) - 1;
    }
  }
  if (bits > 0) resultado.append(QLatin1Char(alfabeto[acumulador << (6 - bits)]));
  return resultado;
}

QString CodificaURL(const QString& texto) {
  static constexpr char hex[] = "0123456789ABCDEF";
  static constexpr char mantidos[] = "!$'()*-.@_";
  // Escapes work on UTF-8 bytes, so one character may give several: "ã" becomes %C3%A3.
  const QByteArray utf8 = texto.toUtf8();
  QString resultado;
  resultado.reserve(utf8.size() * 3);
  for (const char ch : utf8) {
    const auto b = static_cast<unsigned char>(ch);
    // strchr also finds the terminating zero, hence the separate test that sends a NUL to the
    // percent branch. A literal "+" is not kept but becomes %2B, which tells it from a blank.
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
        (b != 0 && std::strchr(mantidos, b) != nullptr)) {
      resultado.append(QLatin1Char(char(b)));
    } else if (b == ' ') {
      resultado.append(QLatin1Char('+'));
    } else {
      resultado.append(QLatin1Char('%'));
      resultado.append(QLatin1Char(hex[b >> 4]));
      resultado.append(QLatin1Char(hex[b & 0x0F]));
    }
  }
  return resultado;
}
