#include "bank_slips/rules/ArquivoCnab.h"

#include <QIODevice>
#include <QVarLengthArray>
#include <cstring>
#include <limits>

#include "platform/system/SafeFile.h"

namespace cnab {

namespace {

// A return file of 100 000 CNAB400 titles is some 40 MB; far larger is no bank's file.
constexpr qint64 kLimiteArquivo = 512LL * 1024 * 1024;

bool branco(QByteArrayView s) {
  for (char c : s)
    if (c != ' ') return false;
  return true;
}

bool soZeros(QByteArrayView s) {
  for (char c : s)
    if (c != '0') return false;
  return true;
}

// A field's characters as a message quotes them: control characters written as escapes
// (NUL as \0), so that the message shows what the file holds.
QString citado(QByteArrayView s) {
  QString out;
  out.reserve(s.size());
  for (char ch : s) {
    const uchar c = uchar(ch);
    switch (c) {
      case 0:
        out += QLatin1String("\\0");
        break;
      case '\t':
        out += QLatin1String("\\t");
        break;
      case '\r':
        out += QLatin1String("\\r");
        break;
      case '\n':
        out += QLatin1String("\\n");
        break;
      default:
        if (c < 32 || c == 127)
          out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else
          out += QChar(c);
    }
  }
  return out;
}

QString posicoes(int de, int ate) {
  return de == ate ? QStringLiteral("posição %1").arg(de)
                   : QStringLiteral("posições %1 a %2").arg(de).arg(ate);
}

}  // namespace

Linhas linhasDe(const QByteArray& bytes) {
  Linhas out;
  out.reserve(size_t(bytes.size() / 240 + 1));
  const char* p = bytes.constData();
  const qsizetype n = bytes.size();
  qsizetype inicio = 0;
  while (inicio < n) {
    const void* lf = std::memchr(p + inicio, '\n', size_t(n - inicio));
    qsizetype fim = lf ? static_cast<const char*>(lf) - p : n;
    qsizetype corte = fim;
    if (corte > inicio && p[corte - 1] == '\r') --corte;
    out.emplace_back(p + inicio, corte - inicio);
    inicio = fim + 1;
  }
  return out;
}

QStringList registrosDe(const QByteArray& bytes) {
  QStringList out;
  const Linhas linhas = linhasDe(bytes);
  out.reserve(qsizetype(linhas.size()));
  for (QByteArrayView l : linhas) out.append(QString::fromLatin1(l));
  return out;
}

Linhas linhasDe(const QStringList& registros, std::vector<QByteArray>& guarda) {
  guarda.clear();
  guarda.reserve(size_t(registros.size()));
  Linhas out;
  out.reserve(size_t(registros.size()));
  for (const QString& r : registros) {
    guarda.push_back(r.toLatin1());
    out.emplace_back(guarda.back());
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
          QStringLiteral(
              "Linha %1 do arquivo: o caractere \"%2\" não pode ser gravado no arquivo do banco")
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

QByteArray lerArquivo(const QString& caminho) {
  try {
    return sys::readFile(caminho, kLimiteArquivo);
  } catch (const sys::FileError& e) {
    throw ErroArquivoCnab(e.text());
  }
}

QStringList lerRegistros(const QString& caminho) { return registrosDe(lerArquivo(caminho)); }

void gravarArquivo(const QString& caminho, const QByteArray& bytes) {
  try {
    sys::writeFile(caminho, bytes);
  } catch (const sys::FileError& e) {
    throw ErroArquivoCnab(e.text());
  }
}

void gravarRegistros(const QString& caminho, const QStringList& registros) {
  gravarArquivo(caminho, bytesDe(registros));
}

namespace {
// A writer that made no file: the file being written is dropped.
struct SemArquivo {};
}  // namespace

bool gravarArquivo(const QString& caminho, const std::function<bool(Gravacao&)>& gerar) {
  try {
    sys::writeFile(caminho, [&](QIODevice& out) {
      Gravacao g(out);
      if (!gerar(g)) throw SemArquivo();
      g.descarregar();
    });
    return true;
  } catch (const SemArquivo&) {
    return false;
  } catch (const sys::FileError& e) {
    throw ErroArquivoCnab(e.text());
  }
}

Gravacao::Gravacao(QIODevice& destino) : destino_(&destino) { bytes_.reserve(kBloco); }

void Gravacao::descarregar() {
  if (!destino_ || bytes_.isEmpty()) return;
  if (destino_->write(bytes_.constData(), bytes_.size()) != bytes_.size())
    throw ErroArquivoCnab(destino_->errorString());
  bytes_.resize(0);
}

QByteArrayView Registro::parte(int de, int ate) const {
  if (de < 1 || ate > texto_.size() || ate < de)
    falha(QStringLiteral("registro curto demais para as %1 (%2 caracteres)")
              .arg(posicoes(de, ate))
              .arg(texto_.size()));
  return texto_.sliced(de - 1, ate - de + 1);
}

QString Registro::campo(int de, int ate) const { return QString::fromLatin1(parte(de, ate)); }

QLatin1StringView Registro::vista(int de, int ate) const {
  return QLatin1StringView(parte(de, ate));
}

QString Registro::aparado(int de, int ate) const {
  // What QString::trimmed() takes off, in Latin-1.
  const auto espaco = [](char c) { return QChar(uchar(c)).isSpace(); };
  QByteArrayView s = parte(de, ate);
  while (!s.isEmpty() && espaco(s.front())) s = s.sliced(1);
  while (!s.isEmpty() && espaco(s.back())) s.chop(1);
  return QString::fromLatin1(s);
}

QChar Registro::caractere(int posicao) const {
  if (posicao < 1 || posicao > texto_.size())
    falha(QStringLiteral("registro curto demais para a posição %1 (%2 caracteres)")
              .arg(posicao)
              .arg(texto_.size()));
  return QChar(uchar(texto_.at(posicao - 1)));
}

qint64 Registro::inteiroOu(int de, int ate, qint64 seBranco) const {
  QByteArrayView s = parte(de, ate);
  while (!s.isEmpty() && s.front() == ' ') s = s.sliced(1);
  while (!s.isEmpty() && s.back() == ' ') s.chop(1);
  if (s.isEmpty()) {
    if (seBranco >= 0) return seBranco;
    falha(QStringLiteral("campo numérico em branco nas %1").arg(posicoes(de, ate)));
  }
  qint64 v = 0;
  for (char c : s) {
    if (c < '0' || c > '9')
      falha(QStringLiteral("valor não numérico \"%1\" nas %2")
                .arg(citado(parte(de, ate)), posicoes(de, ate)));
    v = v * 10 + (c - '0');
  }
  return v;
}

qint64 Registro::inteiro(int de, int ate) const { return inteiroOu(de, ate, -1); }

qint64 Registro::centavos(int de, int ate) const { return inteiroOu(de, ate, 0); }

QDate Registro::data6(int de) const {
  const QByteArrayView s = parte(de, de + 5);
  if (branco(s) || soZeros(s)) return {};
  const int dia = int(inteiro(de, de + 1));
  const int mes = int(inteiro(de + 2, de + 3));
  const int ano = int(inteiro(de + 4, de + 5));
  const QDate d(ano < 70 ? 2000 + ano : 1900 + ano, mes, dia);
  if (!d.isValid())
    falha(
        QStringLiteral("data inválida \"%1\" nas %2").arg(campo(de, de + 5), posicoes(de, de + 5)));
  return d;
}

QDate Registro::data8(int de) const {
  const QByteArrayView s = parte(de, de + 7);
  if (branco(s) || soZeros(s)) return {};
  const QDate d(int(inteiro(de + 4, de + 7)), int(inteiro(de + 2, de + 3)),
                int(inteiro(de, de + 1)));
  if (!d.isValid())
    falha(
        QStringLiteral("data inválida \"%1\" nas %2").arg(campo(de, de + 7), posicoes(de, de + 7)));
  return d;
}

void Registro::falha(const QString& texto) const {
  throw ErroArquivoCnab(QStringLiteral("Linha %1 do arquivo: %2").arg(linha_).arg(texto));
}

Linha::Linha(Gravacao& arquivo, int tamanho, const cobranca::TqzTitulo* titulo)
    : arquivo_(arquivo), tamanho_(tamanho), titulo_(titulo) {
  QByteArray& b = arquivo.bytes_;
  // Written to a file: the block written out once this record would not fit in it.
  if (arquivo.destino_ && b.size() + tamanho + 2 > Gravacao::kBloco) arquivo.descarregar();
  const qsizetype antes = b.size();
  b.resize(antes + tamanho + 2);
  inicio_ = p_ = b.data() + antes;
}

void Linha::foraDeLugar(int de, int ate) const {
  throw std::logic_error(
      QStringLiteral("Campo fora de lugar: posições %1 a %2 depois de %3 caracteres")
          .arg(de)
          .arg(ate)
          .arg(escritos())
          .toStdString());
}

QString Linha::dono() const {
  return titulo_ ? QStringLiteral("O título de nosso número %1").arg(titulo_->NossoNumero.trimmed())
                 : QStringLiteral("O cabeçalho do arquivo remessa");
}

void Linha::naoCabe(const QString& nome, const QString& valor, int largura) const {
  throw ErroArquivoCnab(
      QStringLiteral("%1 não pode ir para o arquivo: %2 \"%3\" tem mais de %4 %5.")
          .arg(dono(), nome, valor)
          .arg(largura)
          .arg(largura == 1 ? QStringLiteral("caractere") : QStringLiteral("caracteres")));
}

namespace {

// One Latin-1 character as Formatar leaves it: upper-cased, accented capitals folded to
// plain letters, "?", controls and every other character beyond the printable range a
// blank. (223, whose capital is two letters, is not asked for here.)
char dobra(char16_t u) {
  if (u >= u'a' && u <= u'z') return char(u - 32);
  if (u < 32 || u == u'?') return ' ';
  if (u <= 126) return char(u);
  if (u >= 224 && u <= 254 && u != 247) u = char16_t(u - 32);
  if (u >= 192 && u <= 196) return 'A';
  if (u == 199) return 'C';
  if (u >= 200 && u <= 203) return 'E';
  if (u >= 204 && u <= 207) return 'I';
  if (u == 209) return 'N';
  if (u >= 210 && u <= 214) return 'O';
  if (u >= 217 && u <= 220) return 'U';
  return ' ';
}

}  // namespace

int Linha::ajusta(int de, int ate, QStringView valor, bool esquerda, QChar fill, bool semZeros) {
  confere(de, ate);
  const int largura = ate - de + 1;
  // Latin-1 text is fitted here character by character, as Formatar fits it, without
  // building texts; anything else goes through Formatar itself. What comes out is plain
  // ASCII either way.
  qsizetype a = 0, b = valor.size();
  while (a < b && valor[a].unicode() <= 32) ++a;
  while (b > a && valor[b - 1].unicode() <= 32) --b;
  QVarLengthArray<char, 256> v(b - a);
  const char16_t* fonte = reinterpret_cast<const char16_t*>(valor.data());
  for (qsizetype i = a; i < b; ++i) {
    const char16_t u = fonte[i];
    if (u > 0xFF || u == 223) {
      const QString f = cobranca::Formatar(valor.toString(), int(valor.size()) * 2 + 2, true, u' ');
      qsizetype n = f.size();
      while (n > 0 && f[n - 1] == u' ') --n;
      v.resize(n);
      for (qsizetype k = 0; k < n; ++k) v[k] = char(f[k].unicode());
      break;
    }
    v[i - a] = dobra(u);
  }
  qsizetype inicio = 0, fim = v.size();
  while (inicio < fim && v[inicio] == ' ') ++inicio;
  while (fim > inicio && v[fim - 1] == ' ') --fim;
  qsizetype util = fim - inicio;
  if (semZeros) {
    qsizetype i = inicio;
    while (i < fim && v[i] == '0') ++i;
    util = fim - i;
  }
  const qsizetype n = std::min<qsizetype>(v.size(), largura);
  const char* parte = esquerda ? v.data() : v.data() + v.size() - n;
  const char f = char(fill.unicode());
  if (!esquerda) poe(f, largura - n);
  std::memcpy(p_, parte, size_t(n));
  p_ += n;
  if (esquerda) poe(f, largura - n);
  return int(util);
}

void Linha::digitos(qint64 n, int largura) {
  char buf[24];
  int k = 24;
  do {
    buf[--k] = char('0' + n % 10);
    n /= 10;
  } while (n > 0 && k > 0);
  // The callers refuse a number longer than its field first: it would run into the next.
  if (24 - k > largura) throw std::logic_error("Número mais longo que o seu campo");
  if (24 - k < largura) poe('0', largura - (24 - k));
  std::memcpy(p_, buf + k, size_t(24 - k));
  p_ += 24 - k;
}

Linha& Linha::fixo(int de, int ate, QStringView texto) {
  confere(de, ate);
  if (texto.size() != ate - de + 1)
    throw std::logic_error(QStringLiteral("Campo das posições %1 a %2 com \"%3\"")
                               .arg(de)
                               .arg(ate)
                               .arg(texto)
                               .toStdString());
  for (QChar c : texto) {
    const char16_t u = c.unicode();
    if (u > 0xFF || u == u'\r' || u == u'\n')
      throw ErroArquivoCnab(
          QStringLiteral(
              "Linha %1 do arquivo: o caractere \"%2\" não pode ser gravado no arquivo do banco")
              .arg(arquivo_.registros_ + 1)
              .arg(c));
    *p_++ = char(u);
  }
  return *this;
}

Linha& Linha::brancos(int de, int ate) {
  confere(de, ate);
  poe(' ', ate - de + 1);
  return *this;
}

Linha& Linha::zeros(int de, int ate) {
  confere(de, ate);
  poe('0', ate - de + 1);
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

namespace {

// The day, month and year of a date. The titles of a file share a few dates (issue, due,
// discount), so the last one asked keeps its parts.
void partesDaData(const QDate& d, int& ano, int& mes, int& dia) {
  thread_local qint64 ultima = std::numeric_limits<qint64>::min();
  thread_local int a = 0, m = 0, di = 0;
  const qint64 jd = d.toJulianDay();
  if (jd != ultima) {
    d.getDate(&a, &m, &di);
    ultima = jd;
  }
  ano = a;
  mes = m;
  dia = di;
}

}  // namespace

Linha& Linha::data6(int de, const QDate& d) {
  confere(de, de + 5);
  if (!d.isValid()) return zeros(de, de + 5);
  int ano = 0, mes = 0, dia = 0;
  partesDaData(d, ano, mes, dia);
  digitos(dia, 2);
  digitos(mes, 2);
  digitos(((ano % 100) + 100) % 100, 2);
  return *this;
}

Linha& Linha::data8(int de, const QDate& d) {
  confere(de, de + 7);
  int ano = 0, mes = 0, dia = 0;
  if (d.isValid()) partesDaData(d, ano, mes, dia);
  if (ano < 1000 || ano > 9999) return zeros(de, de + 7);
  digitos(dia, 2);
  digitos(mes, 2);
  digitos(ano, 4);
  return *this;
}

Linha& Linha::hora6(int de, const QTime& t) {
  confere(de, de + 5);
  if (!t.isValid()) return zeros(de, de + 5);
  digitos(t.hour(), 2);
  digitos(t.minute(), 2);
  digitos(t.second(), 2);
  return *this;
}

void Linha::fim() {
  if (escritos() != tamanho_)
    throw std::logic_error(QStringLiteral("Registro de %1 caracteres em vez de %2")
                               .arg(escritos())
                               .arg(tamanho_)
                               .toStdString());
  *p_++ = '\r';
  *p_++ = '\n';
  ++arquivo_.registros_;
}

QString trecho(const QString& texto) {
  QString s = texto.left(40);
  for (QChar& c : s)
    if (c.unicode() < 32) c = u' ';
  return s;
}

}  // namespace cnab
