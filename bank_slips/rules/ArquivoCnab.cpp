#include "bank_slips/rules/ArquivoCnab.h"

#include <QIODevice>
#include <QVarLengthArray>
#include <cstring>

#include "platform/system/SafeFile.h"

namespace cnab {

namespace {

// A return file of 100 000 CNAB400 titles is some 40 MB; far larger is no bank's file.
constexpr qint64 kLimiteArquivo = 512LL * 1024 * 1024;

bool branco(QStringView s) {
  for (QChar c : s)
    if (c != u' ') return false;
  return true;
}

bool soZeros(QStringView s) {
  for (QChar c : s)
    if (c != u'0') return false;
  return true;
}

QString posicoes(int de, int ate) {
  return de == ate ? QStringLiteral("posição %1").arg(de)
                   : QStringLiteral("posições %1 a %2").arg(de).arg(ate);
}

}  // namespace

QStringList registrosDe(const QByteArray& bytes) {
  QStringList out;
  out.reserve(bytes.size() / 240 + 1);
  const char* p = bytes.constData();
  const qsizetype n = bytes.size();
  qsizetype inicio = 0;
  while (inicio < n) {
    const void* lf = std::memchr(p + inicio, '\n', size_t(n - inicio));
    qsizetype fim = lf ? static_cast<const char*>(lf) - p : n;
    qsizetype corte = fim;
    if (corte > inicio && p[corte - 1] == '\r') --corte;
    out.append(QString::fromLatin1(p + inicio, corte - inicio));
    inicio = fim + 1;
  }
  return out;
}

namespace {

// Appends the record and CRLF in Latin-1; a character Latin-1 cannot hold is refused.
void acrescenta(QByteArray& out, const QString& r, int linha) {
  const qsizetype antes = out.size();
  out.resize(antes + r.size() + 2);
  char* p = out.data() + antes;
  for (QChar c : r) {
    const char16_t u = c.unicode();
    if (u > 0xFF || u == u'\r' || u == u'\n')
      throw ErroArquivoCnab(
          QStringLiteral("Linha %1 do arquivo: o caractere \"%2\" não pode ser gravado no arquivo do banco")
              .arg(linha)
              .arg(c));
    *p++ = char(u);
  }
  *p++ = '\r';
  *p = '\n';
}

}  // namespace

QByteArray bytesDe(const QStringList& registros) {
  qsizetype total = 0;
  for (const QString& r : registros) total += r.size() + 2;
  QByteArray out;
  out.reserve(total);
  int linha = 0;
  for (const QString& r : registros) acrescenta(out, r, ++linha);
  return out;
}

QStringList lerRegistros(const QString& caminho) {
  try {
    return registrosDe(sys::readFile(caminho, kLimiteArquivo));
  } catch (const sys::FileError& e) {
    throw ErroArquivoCnab(e.text());
  }
}

void gravarRegistros(const QString& caminho, const QStringList& registros) {
  // The records go out in blocks, converted as they go: no second copy of the file.
  constexpr qsizetype kBloco = 1 << 20;
  try {
    sys::writeFile(caminho, [&](QIODevice& out) {
      QByteArray bloco;
      bloco.reserve(kBloco + 1024);
      int linha = 0;
      for (const QString& r : registros) {
        acrescenta(bloco, r, ++linha);
        if (bloco.size() >= kBloco) {
          if (out.write(bloco) != bloco.size()) return;
          bloco.resize(0);
        }
      }
      if (!bloco.isEmpty()) out.write(bloco);
    });
  } catch (const sys::FileError& e) {
    throw ErroArquivoCnab(e.text());
  }
}

QString Registro::campo(int de, int ate) const {
  if (de < 1 || ate > texto_.size() || ate < de)
    falha(QStringLiteral("registro curto demais para as %1 (%2 caracteres)")
              .arg(posicoes(de, ate))
              .arg(texto_.size()));
  return texto_.mid(de - 1, ate - de + 1);
}

QStringView Registro::vista(int de, int ate) const {
  if (de < 1 || ate > texto_.size() || ate < de) campo(de, ate);
  return QStringView(texto_).mid(de - 1, ate - de + 1);
}

QChar Registro::caractere(int posicao) const {
  if (posicao < 1 || posicao > texto_.size())
    falha(QStringLiteral("registro curto demais para a posição %1 (%2 caracteres)")
              .arg(posicao)
              .arg(texto_.size()));
  return texto_.at(posicao - 1);
}

qint64 Registro::inteiroOu(int de, int ate, qint64 seBranco) const {
  if (de < 1 || ate > texto_.size() || ate < de) campo(de, ate);
  QStringView s = QStringView(texto_).mid(de - 1, ate - de + 1);
  while (!s.isEmpty() && s.front() == u' ') s = s.mid(1);
  while (!s.isEmpty() && s.back() == u' ') s.chop(1);
  if (s.isEmpty()) {
    if (seBranco >= 0) return seBranco;
    falha(QStringLiteral("campo numérico em branco nas %1").arg(posicoes(de, ate)));
  }
  qint64 v = 0;
  for (QChar c : s) {
    if (c < u'0' || c > u'9')
      falha(QStringLiteral("valor não numérico \"%1\" nas %2")
                .arg(campo(de, ate), posicoes(de, ate)));
    v = v * 10 + (c.unicode() - u'0');
  }
  return v;
}

qint64 Registro::inteiro(int de, int ate) const { return inteiroOu(de, ate, -1); }

qint64 Registro::centavos(int de, int ate) const { return inteiroOu(de, ate, 0); }

QDate Registro::data6(int de) const {
  if (de < 1 || de + 5 > texto_.size()) campo(de, de + 5);
  const QStringView s = QStringView(texto_).mid(de - 1, 6);
  if (branco(s) || soZeros(s)) return {};
  const int dia = int(inteiro(de, de + 1));
  const int mes = int(inteiro(de + 2, de + 3));
  const int ano = int(inteiro(de + 4, de + 5));
  const QDate d(ano < 70 ? 2000 + ano : 1900 + ano, mes, dia);
  if (!d.isValid()) falha(QStringLiteral("data inválida \"%1\" nas %2").arg(s.toString(), posicoes(de, de + 5)));
  return d;
}

QDate Registro::data8(int de) const {
  if (de < 1 || de + 7 > texto_.size()) campo(de, de + 7);
  const QStringView s = QStringView(texto_).mid(de - 1, 8);
  if (branco(s) || soZeros(s)) return {};
  const QDate d(int(inteiro(de + 4, de + 7)), int(inteiro(de + 2, de + 3)), int(inteiro(de, de + 1)));
  if (!d.isValid()) falha(QStringLiteral("data inválida \"%1\" nas %2").arg(s.toString(), posicoes(de, de + 7)));
  return d;
}

void Registro::falha(const QString& texto) const {
  throw ErroArquivoCnab(QStringLiteral("Linha %1 do arquivo: %2").arg(linha_).arg(texto));
}

void Linha::confere(int de, int ate) const {
  if (de != texto_.size() + 1 || ate < de || ate > tamanho_)
    throw std::logic_error(QStringLiteral("Campo fora de lugar: posições %1 a %2 depois de %3 caracteres")
                               .arg(de)
                               .arg(ate)
                               .arg(texto_.size())
                               .toStdString());
}

QString Linha::dono() const {
  return titulo_ ? QStringLiteral("O título de nosso número %1").arg(titulo_->NossoNumero.trimmed())
                 : QStringLiteral("O cabeçalho do arquivo remessa");
}

void Linha::naoCabe(const QString& nome, const QString& valor, int largura) const {
  throw ErroArquivoCnab(QStringLiteral("%1 não pode ir para o arquivo: %2 \"%3\" tem mais de %4 %5.")
                            .arg(dono(), nome, valor)
                            .arg(largura)
                            .arg(largura == 1 ? QStringLiteral("caractere") : QStringLiteral("caracteres")));
}

namespace {

// One Latin-1 character as Formatar leaves it: upper-cased, accented capitals folded to
// plain letters, "?", controls and every other character beyond the printable range a
// blank. (223, whose capital is two letters, is not asked for here.)
char16_t dobra(char16_t u) {
  if (u >= u'a' && u <= u'z') return char16_t(u - 32);
  if (u < 32 || u == u'?') return u' ';
  if (u <= 126) return u;
  if (u >= 224 && u <= 254 && u != 247) u = char16_t(u - 32);
  if (u >= 192 && u <= 196) return u'A';
  if (u == 199) return u'C';
  if (u >= 200 && u <= 203) return u'E';
  if (u >= 204 && u <= 207) return u'I';
  if (u == 209) return u'N';
  if (u >= 210 && u <= 214) return u'O';
  if (u >= 217 && u <= 220) return u'U';
  return u' ';
}

}  // namespace

int Linha::ajusta(int de, int ate, QStringView valor, bool esquerda, QChar fill, bool semZeros) {
  confere(de, ate);
  const int largura = ate - de + 1;
  // Latin-1 text is fitted here character by character, as Formatar fits it, without
  // building texts; anything else goes through Formatar itself.
  qsizetype a = 0, b = valor.size();
  while (a < b && valor[a].unicode() <= 32) ++a;
  while (b > a && valor[b - 1].unicode() <= 32) --b;
  QVarLengthArray<char16_t, 256> v;
  for (qsizetype i = a; i < b; ++i) {
    const char16_t u = valor[i].unicode();
    if (u > 0xFF || u == 223) {
      v.clear();
      const QString f = cobranca::Formatar(valor.toString(), int(valor.size()) * 2 + 2, true, u' ');
      qsizetype n = f.size();
      while (n > 0 && f[n - 1] == u' ') --n;
      for (qsizetype k = 0; k < n; ++k) v.append(f[k].unicode());
      break;
    }
    v.append(dobra(u));
  }
  qsizetype inicio = 0, fim = v.size();
  while (inicio < fim && v[inicio] == u' ') ++inicio;
  while (fim > inicio && v[fim - 1] == u' ') --fim;
  qsizetype util = fim - inicio;
  if (semZeros) {
    qsizetype i = inicio;
    while (i < fim && v[i] == u'0') ++i;
    util = fim - i;
  }
  const qsizetype n = std::min<qsizetype>(v.size(), largura);
  const QStringView parte = esquerda ? QStringView(v.data(), n) : QStringView(v.data() + v.size() - n, n);
  if (!esquerda) texto_.resize(texto_.size() + (largura - n), fill);
  texto_.append(parte);
  if (esquerda) texto_.resize(texto_.size() + (largura - n), fill);
  return int(util);
}

void Linha::digitos(qint64 n, int largura) {
  char buf[24];
  int k = 0;
  do {
    buf[k++] = char('0' + n % 10);
    n /= 10;
  } while (n > 0 && k < 24);
  if (k < largura) texto_.resize(texto_.size() + (largura - k), u'0');
  char16_t d[24];
  for (int i = 0; i < k; ++i) d[i] = char16_t(buf[k - 1 - i]);
  texto_.append(QStringView(d, k));
}

Linha& Linha::fixo(int de, int ate, QStringView texto) {
  confere(de, ate);
  if (texto.size() != ate - de + 1)
    throw std::logic_error(QStringLiteral("Campo das posições %1 a %2 com \"%3\"")
                               .arg(de)
                               .arg(ate)
                               .arg(texto)
                               .toStdString());
  texto_.append(texto);
  return *this;
}

Linha& Linha::brancos(int de, int ate) {
  confere(de, ate);
  texto_.resize(texto_.size() + (ate - de + 1), u' ');
  return *this;
}

Linha& Linha::zeros(int de, int ate) {
  confere(de, ate);
  texto_.resize(texto_.size() + (ate - de + 1), u'0');
  return *this;
}

Linha& Linha::numero(int de, int ate, QStringView valor, const QString& nome) {
  if (ajusta(de, ate, valor, false, u'0', true) > ate - de + 1)
    naoCabe(nome, valor.trimmed().toString(), ate - de + 1);
  return *this;
}

Linha& Linha::numero(int de, int ate, qint64 valor, const QString& nome) {
  confere(de, ate);
  const int largura = ate - de + 1;
  if (valor < 0 || QString::number(valor).size() > largura)
    naoCabe(nome, QString::number(valor), largura);
  digitos(valor, largura);
  return *this;
}

Linha& Linha::codigo(int de, int ate, QStringView valor, const QString& nome, QChar fill) {
  if (ajusta(de, ate, valor, true, fill, false) > ate - de + 1)
    naoCabe(nome, valor.trimmed().toString(), ate - de + 1);
  return *this;
}

Linha& Linha::texto(int de, int ate, QStringView valor) {
  ajusta(de, ate, valor, true, u' ', false);
  return *this;
}

Linha& Linha::textoDireita(int de, int ate, QStringView valor) {
  ajusta(de, ate, valor, false, u' ', false);
  return *this;
}

Linha& Linha::valor(int de, int ate, money::Money v, const QString& nome) {
  confere(de, ate);
  const int largura = ate - de + 1;
  const qint64 c = v.cents();
  if (c < 0)
    throw ErroArquivoCnab(QStringLiteral("%1 não pode ir para o arquivo: %2 (%3) é negativo.")
                              .arg(dono(), nome, v.formatted()));
  qint64 limite = 1;
  for (int i = 0; i < largura && limite <= Q_INT64_C(999999999999999999); ++i) limite *= 10;
  if (largura < 19 && c >= limite) naoCabe(nome, v.formatted(), largura);
  digitos(c, largura);
  return *this;
}

Linha& Linha::data6(int de, const QDate& d) {
  confere(de, de + 5);
  if (!d.isValid()) return zeros(de, de + 5);
  digitos(d.day(), 2);
  digitos(d.month(), 2);
  digitos(((d.year() % 100) + 100) % 100, 2);
  return *this;
}

Linha& Linha::data8(int de, const QDate& d) {
  confere(de, de + 7);
  if (!d.isValid() || d.year() < 1000 || d.year() > 9999) return zeros(de, de + 7);
  digitos(d.day(), 2);
  digitos(d.month(), 2);
  digitos(d.year(), 4);
  return *this;
}

QString Linha::fim() const {
  if (texto_.size() != tamanho_)
    throw std::logic_error(QStringLiteral("Registro de %1 caracteres em vez de %2")
                               .arg(texto_.size())
                               .arg(tamanho_)
                               .toStdString());
  return texto_;
}

QString trecho(const QString& texto) {
  QString s = texto.left(40);
  for (QChar& c : s)
    if (c.unicode() < 32) c = u' ';
  return s;
}

}  // namespace cnab
