/*
 * Scrambles text into hexadecimal and restores it with the same key. Each byte is computed from
 * the one before it, so the random start byte changes the whole result and must travel in front.
 * EmbaralhaTexto joins the caller's key to the built-in one and picks the direction by mode.
 */
#include "frame/routines/Embaralha.h"

#include <QRandomGenerator>

#include <vector>

namespace {

constexpr char chavePadrao[] = "Zv7#Qm!2pL@x9$Rk&Tb4*Wn+Hc6=Yf8?Gd3%Js5^Ke1~Ua0";
static_assert(sizeof chavePadrao - 1 == 47);

// The value in upper-case hexadecimal, at least two digits (more only when a key's
// character past Latin-1 took it beyond a byte).
void poeHex2(QString& s, int valor) {
  if (valor < 0 || valor > 0xFF) {
    s += QString::number(valor, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    return;
  }
  static constexpr char digitos[] = "0123456789ABCDEF";
  s += QLatin1Char(digitos[(valor >> 4) & 0xF]);
  s += QLatin1Char(digitos[valor & 0xF]);
}

int valorHex(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  return -1;
}

QString embaralha(const QString& texto, const QString& chave, const GeradorByteInicial& gerador) {
  // An empty generator means a random start byte; a given one makes the result repeatable.
  int b = (gerador ? gerador() : int(QRandomGenerator::global()->bounded(256))) & 0xFF;
  QString resultado;
  resultado.reserve(2 * (texto.size() + 1));
  poeHex2(resultado, b);
  qsizetype p = 0;
  for (QChar c : texto) {
    // With b = 16, 'A' (65) and key character 'K' (75): 81 % 255 = 81, and 81 ^ 75 = 26, written
    // "1A". Codes 0 and 255 leave the same remainder, hence the limit of 1 to 254.
    b = ((b + c.unicode()) % 255) ^ chave.at(p).unicode();
    p = (p + 1) % chave.size();
    poeHex2(resultado, b);
  }
  return resultado;
}

QString desembaralha(const QString& texto, const QString& chave) {
  // An empty plain text scrambles to the start byte alone, two digits, and comes back empty
  // through this check.
  if (texto.size() < 4 || texto.size() % 2 != 0) return {};
  std::vector<int> bytes;
  bytes.reserve(size_t(texto.size() / 2));
  for (qsizetype i = 0; i < texto.size(); i += 2) {
    const int alto = valorHex(texto.at(i));
    const int baixo = valorHex(texto.at(i + 1));
    if (alto < 0 || baixo < 0) return {};
    bytes.push_back(alto * 16 + baixo);
  }

  QString resultado;
  resultado.reserve(qsizetype(bytes.size()) - 1);
  int b = bytes.front();
  qsizetype p = 0;
  for (size_t i = 1; i < bytes.size(); ++i) {
    const int c = bytes.at(i);
    const int d = c ^ chave.at(p).unicode();
    p = (p + 1) % chave.size();
    // Undoes the sum modulo 255. From 16, d = 81 gives 65; from 250, 'A' was stored as 315 % 255 =
    // 60, and 60 - 250 + 255 gives 65 again.
    resultado += QChar(char16_t(d > b ? d - b : d - b + 255));
    b = c;
  }
  return resultado;
}

}  // namespace

QString ChaveEmbaralhaInterna() {
  const QString configurada = qEnvironmentVariable("ZORVA_CHAVE_EMBARALHA");
  return configurada.isEmpty() ? QString::fromLatin1(chavePadrao) : configurada;
}

QString EmbaralhaTexto(const QString& modo, const QString& texto, const QString& chave,
                       const GeradorByteInicial& gerador) {
  // Never empty, which the indexing and the modulo by the key's size rely on.
  const QString chaveCompleta = chave + ChaveEmbaralhaInterna();
  if (modo == QLatin1String("E")) return embaralha(texto, chaveCompleta, gerador);
  if (modo == QLatin1String("D")) return desembaralha(texto, chaveCompleta);
  return {};
}

QString EmbaralhaTexto(const QString& modo, const QString& texto, const QString& chave) {
  return EmbaralhaTexto(modo, texto, chave, GeradorByteInicial{});
}

void EmbaralhaTexto(const QString& modo, const QString& texto, const QString& chave,
                    QString& resultado) {
  resultado = EmbaralhaTexto(modo, texto, chave);
}
