/*
 * Reads and writes the fixed-width text files exchanged with banks. On the way in, linhasDe() cuts
 * the bytes into records and Registro takes fields out by position, counted from 1 with both ends
 * included. On the way out, each Linha appends one record to the buffer of a Gravacao, field after
 * field from left to right, and fim() closes it; with a destination, the buffer goes to the file
 * in blocks. A Linha writes through raw pointers into that shared buffer, so one record must be
 * finished before the next is begun. Bad data raises ErroArquivoCnab, a mistake in a layout
 * std::logic_error.
 */
#include "bank_slips/rules/ArquivoCnab.h"

#include <QIODevice>
#include <QVarLengthArray>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        // Two hexadecimal digits, so byte 27 appears as \x1b.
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

// The views point into `bytes`, which must outlive them unchanged. Records end at LF and one CR
// before it is dropped: "AB\r\nCD" gives "AB" and "CD". An LF at the very end adds no empty
// record, but an empty line in the middle does, so that the numbering of the lines holds.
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
    // The first test keeps an empty line from looking at the byte before its own start, which for
    // the first line would lie outside the buffer.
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

// `guarda` owns the Latin-1 bytes that the returned views point into; the caller keeps it,
// untouched, for as long as it uses the lines.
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
  // Room for the record and its CRLF is made at once, one byte per character. When a character is
  // refused, `out` is left with a partly written record; bytesDe() lets the exception drop the
  // whole array.
  const qsizetype antes = out.size();
  out.resize(antes + r.size() + 2);
  char* p = out.data() + antes;
  for (QChar c : r) {
    const char16_t u = c.unicode();
    // A line break inside a record would split it in two and shift every line after it, so it is
    // refused like a character that does not fit in a byte.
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
  // The exact final size, so the records are appended without moving the array.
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
    // File errors become this module's own exception, here and in the writers below, so that
    // callers need to catch just one type.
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

// Writes the file while `gerar` produces it, without holding all of it in memory. Returns false
// when `gerar` does; an ErroArquivoCnab raised inside is not caught here and reaches the caller.
bool gravarArquivo(const QString& caminho, const std::function<bool(Gravacao&)>& gerar) {
  try {
    sys::writeFile(caminho, [&](QIODevice& out) {
      Gravacao g(out);
      // Returning normally would let writeFile() complete the file, so giving up has to leave by
      // an exception.
      if (!gerar(g)) throw SemArquivo();
      // The last block is seldom full, and nothing else would write it out.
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
  // Without a destination the records simply stay in bytes_.
  if (!destino_ || bytes_.isEmpty()) return;
  if (destino_->write(bytes_.constData(), bytes_.size()) != bytes_.size())
    throw ErroArquivoCnab(destino_->errorString());
  // Not clear(), which would give up the memory reserved by the constructor and have it allocated
  // again for each block.
  bytes_.resize(0);
}

QByteArrayView Registro::parte(int de, int ate) const {
  // Positions 3 to 5 become sliced(2, 3). A field that runs past the record is refused rather than
  // shortened, so a truncated line is not read as a smaller value. falha() throws, so the slice is
  // not reached then.
  if (de < 1 || ate > texto_.size() || ate < de)
    falha(QStringLiteral("registro curto demais para as %1 (%2 caracteres)")
              .arg(posicoes(de, ate))
              .arg(texto_.size()));
  return texto_.sliced(de - 1, ate - de + 1);
}

QString Registro::campo(int de, int ate) const { return QString::fromLatin1(parte(de, ate)); }

// No copy is made: the view lives only as long as the bytes of the record.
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

// Blanks around the digits are dropped, but one between them is refused as not numeric. A negative
// seBranco means that a blank field is an error; otherwise it is the value returned. inteiro()
// passes -1 and centavos() 0, so a blank amount reads as zero.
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
    // The message quotes the whole field, with its blanks, since those often show that the columns
    // have shifted.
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
  // Banks fill an absent date with blanks or zeros; both give a null QDate and no error. Any other
  // content must be a real day.
  if (branco(s) || soZeros(s)) return {};
  const int dia = int(inteiro(de, de + 1));
  const int mes = int(inteiro(de + 2, de + 3));
  const int ano = int(inteiro(de + 4, de + 5));
  // Two-digit years below 70 belong to this century: 69 reads as 2069 and 70 as 1970.
  const QDate d(ano < 70 ? 2000 + ano : 1900 + ano, mes, dia);
  if (!d.isValid())
    falha(
        QStringLiteral("data inválida \"%1\" nas %2").arg(campo(de, de + 5), posicoes(de, de + 5)));
  return d;
}

QDate Registro::data8(int de) const {
  const QByteArrayView s = parte(de, de + 7);
  if (branco(s) || soZeros(s)) return {};
  // The field is day, month, year and QDate takes them the other way round: "25122024" becomes
  // QDate(2024, 12, 25).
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
  // Makes room for the record and its CRLF at the end of the buffer. Growing the buffer may move
  // it, which is why inicio_ and p_ are taken after the resize and why another Linha must not be
  // opened on the same Gravacao before this one is finished.
  QByteArray& b = arquivo.bytes_;
  // Written to a file: the block written out once this record would not fit in it.
  if (arquivo.destino_ && b.size() + tamanho + 2 > Gravacao::kBloco) arquivo.descarregar();
  const qsizetype antes = b.size();
  b.resize(antes + tamanho + 2);
  inicio_ = p_ = b.data() + antes;
  std::memset(inicio_, ' ', size_t(tamanho));
}

// Fields go in order with no gap or overlap. A breach is a mistake in the layout's code, not in
// the user's data, hence logic_error instead of a message for the user.
void Linha::foraDeLugar(int de, int ate) const {
  throw std::logic_error(
      QStringLiteral("Campo fora de lugar: posições %1 a %2 depois de %3 caracteres")
          .arg(de)
          .arg(ate)
          .arg(escritos())
          .toStdString());
}

QString Linha::dono() const {
  // A null title stands for the header, so messages can name what the user has to correct.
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
  // Accented small letters lie 32 above their capitals: ç is 231, becomes 199 here and leaves
  // below as C.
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

namespace {

// Whether every character is printable ASCII (blank included) and none is "?": those that
// Formatar leaves as they are but for the case.
bool soAscii(const char16_t* s, qsizetype n) {
  qsizetype i = 0;
#if defined(__SSE2__)
  const __m128i antes = _mm_set1_epi16(31), depois = _mm_set1_epi16(127),
                interrogacao = _mm_set1_epi16('?');
  for (; i + 8 <= n; i += 8) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    // Compared as signed: a character from U+8000 on is negative, so not printable.
    const __m128i bom =
        _mm_andnot_si128(_mm_cmpeq_epi16(x, interrogacao),
                         _mm_and_si128(_mm_cmpgt_epi16(x, antes), _mm_cmplt_epi16(x, depois)));
    // Each of the eight characters yields two bits of the mask, so a single bad one makes it
    // differ from 0xFFFF.
    if (_mm_movemask_epi8(bom) != 0xFFFF) return false;
  }
#endif
  // The characters left over after the groups of eight, or all of them where SSE2 is not
  // available.
  for (; i < n; ++i)
    if (s[i] < 32 || s[i] > 126 || s[i] == u'?') return false;
  return true;
}

// Those characters upper-cased into `out`.
void emMaiusculas(const char16_t* s, qsizetype n, char* out) {
  qsizetype i = 0;
#if defined(__SSE2__)
  const __m128i antesDoA = _mm_set1_epi16('a' - 1), depoisDoZ = _mm_set1_epi16('z' + 1),
                diferenca = _mm_set1_epi16(32);
  for (; i + 8 <= n; i += 8) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i minuscula =
        _mm_and_si128(_mm_cmpgt_epi16(x, antesDoA), _mm_cmplt_epi16(x, depoisDoZ));
    x = _mm_sub_epi16(x, _mm_and_si128(minuscula, diferenca));
    // Narrows eight 16-bit characters to bytes and stores just those eight, so nothing is written
    // beyond the field. Nothing is lost, as soAscii() has already accepted the text.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(x, x));
  }
#endif
  for (; i < n; ++i) out[i] = char(s[i] >= u'a' && s[i] <= u'z' ? s[i] - 32 : s[i]);
}

}  // namespace

// Writes the value, cut or padded to the width, and returns its useful length, which may be
// greater than the width: the caller decides whether the cut is an error. Returns -1, with nothing
// written, for text it cannot handle, so that ajusta() can start again at the same place.
int Linha::ajustaLatin1(int largura, const char16_t* s, qsizetype tamanho, bool esquerda, char fill,
                        bool semZeros) {
  const bool ascii = soAscii(s, tamanho);
  // 223 is refused because its capital has two letters, which would change the length of the
  // value.
  if (!ascii)
    for (qsizetype i = 0; i < tamanho; ++i)
      if (s[i] > 0xFF || s[i] == 223) return -1;
  const qsizetype n = std::min<qsizetype>(tamanho, largura);
  // Aligned left, a long value keeps its beginning; aligned right, its end.
  const char16_t* parte = esquerda ? s : s + tamanho - n;
  if (!esquerda) poe(fill, largura - n);
  if (ascii) {
    emMaiusculas(parte, n, p_);
  } else {
    for (qsizetype k = 0; k < n; ++k) p_[k] = dobra(parte[k]);
  }
  p_ += n;
  if (esquerda) poe(fill, largura - n);
  // What counts towards the width: the value without the blanks its folding leaves at its
  // ends (ASCII leaves none) and, for a number, without its leading zeros.
  qsizetype i = 0, j = tamanho;
  if (!ascii) {
    while (i < j && dobra(s[i]) == ' ') ++i;
    while (j > i && dobra(s[j - 1]) == ' ') --j;
  }
  // "0001234" in a field of five is written as "01234" and counts as 4, so it fits; "1234567"
  // counts as 7 and numero() refuses it.
  if (semZeros)
    while (i < j && s[i] == u'0') ++i;
  return int(j - i);
}

int Linha::ajusta(int de, int ate, QStringView valor, bool esquerda, QChar fill, bool semZeros) {
  // Checks the place before anything is written; the code below relies on p_ standing at the start
  // of the field.
  confere(de, ate);
  const int largura = ate - de + 1;
  const char f = char(fill.unicode());
  // Latin-1 text is fitted straight into the record, character by character as Formatar
  // fits it; anything else goes through Formatar itself. What comes out is plain ASCII
  // either way.
  qsizetype a = 0, b = valor.size();
  while (a < b && valor[a].unicode() <= 32) ++a;
  while (b > a && valor[b - 1].unicode() <= 32) --b;
  const char16_t* fonte = reinterpret_cast<const char16_t*>(valor.data());
  if (const int util = ajustaLatin1(largura, fonte + a, b - a, esquerda, f, semZeros); util >= 0)
    return util;
  // Formatar at the width of the value it fits (upper-cased, which may lengthen it, and
  // trimmed), so that it neither pads nor cuts it.
  const QString texto = valor.toString();
  const QString maiusculas = texto.toUpper();
  qsizetype i = 0, j = maiusculas.size();
  while (i < j && maiusculas[i].unicode() <= 32) ++i;
  while (j > i && maiusculas[j - 1].unicode() <= 32) --j;
  const QString formatado = cobranca::Formatar(texto, int(j - i), true, u' ');
  QVarLengthArray<char, 256> v(formatado.size());
  for (qsizetype k = 0; k < formatado.size(); ++k) v[k] = char(formatado[k].unicode());
  qsizetype inicio = 0, fim = v.size();
  while (inicio < fim && v[inicio] == ' ') ++inicio;
  while (fim > inicio && v[fim - 1] == ' ') --fim;
  qsizetype util = fim - inicio;
  // As in ajustaLatin1(), leading zeros are left out of the count but not out of the text.
  if (semZeros) {
    qsizetype i = inicio;
    while (i < fim && v[i] == '0') ++i;
    util = fim - i;
  }
  const qsizetype n = std::min<qsizetype>(v.size(), largura);
  const char* parte = esquerda ? v.data() : v.data() + v.size() - n;
  if (!esquerda) poe(f, largura - n);
  std::memcpy(p_, parte, size_t(n));
  p_ += n;
  if (esquerda) poe(f, largura - n);
  return int(util);
}

namespace {

// "00" to "99", two characters a number.
constexpr auto kPares = [] {
  // Worked out at compile time; the pair for n begins at index 2n, so 42 is at 84 and 85.
  std::array<char, 200> t{};
  for (int i = 0; i < 100; ++i) {
    t[size_t(2 * i)] = char('0' + i / 10);
    t[size_t(2 * i + 1)] = char('0' + i % 10);
  }
  return t;
}();

// The digits of a number that is not negative.
int algarismos(quint64 n) {
  int k = 1;
  while (n >= 10) {
    n /= 10;
    ++k;
  }
  return k;
}

}  // namespace

// Writes from the right, two digits at a time, then fills the left with zeros. For 12345 in eight
// places it writes 45, 23 and 1, and three zeros remain: 00012345.
void Linha::digitos(qint64 valor, int largura) {
  // The callers refuse a number longer than its field first: it would run into the next.
  if (valor < 0 || algarismos(quint64(valor)) > largura)
    throw std::logic_error("Número mais longo que o seu campo");
  quint64 n = quint64(valor);
  char* q = p_ + largura;
  while (n >= 100) {
    q -= 2;
    std::memcpy(q, &kPares[size_t(2 * (n % 100))], 2);
    n /= 100;
  }
  if (n >= 10) {
    q -= 2;
    std::memcpy(q, &kPares[size_t(2 * n)], 2);
  } else {
    *--q = char('0' + n);
  }
  enche(p_, '0', q - p_);
  p_ += largura;
}

Linha& Linha::fixo(int de, int ate, QStringView texto) {
  confere(de, ate);
  // Fixed text comes from the layout itself, so a wrong length is an error in the code and is
  // neither padded nor cut.
  if (texto.size() != ate - de + 1)
    throw std::logic_error(QStringLiteral("Campo das posições %1 a %2 com \"%3\"")
                               .arg(de)
                               .arg(ate)
                               .arg(texto)
                               .toStdString());
  // No folding here: the characters go out as given, lower case and accents included, provided
  // each fits in a byte. The record's number is registros_ + 1 because fim() has not counted it
  // yet.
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
  // The field has already been written, cut, when the length is judged; the exception then
  // abandons the record.
  if (ajusta(de, ate, valor, false, u'0', true) > ate - de + 1)
    naoCabe(nome, valor.trimmed().toString(), ate - de + 1);
  return *this;
}

Linha& Linha::numero(int de, int ate, qint64 valor, const QString& nome) {
  confere(de, ate);
  const int largura = ate - de + 1;
  // A negative number has no representation in the field and is refused in the same way as one
  // that is too long.
  if (valor < 0 || algarismos(quint64(valor)) > largura)
    naoCabe(nome, QString::number(valor), largura);
  digitos(valor, largura);
  return *this;
}

Linha& Linha::codigo(int de, int ate, QStringView valor, const QString& nome, QChar fill) {
  // A code that is too long is refused, since cutting it would make another code; its leading
  // zeros count as part of it.
  if (ajusta(de, ate, valor, true, fill, false) > ate - de + 1)
    naoCabe(nome, valor.trimmed().toString(), ate - de + 1);
  return *this;
}

Linha& Linha::texto(int de, int ate, QStringView valor) {
  // The length returned is ignored on purpose: free text that is too long loses its end, and in
  // textoDireita() its beginning.
  ajusta(de, ate, valor, true, u' ', false);
  return *this;
}

Linha& Linha::textoDireita(int de, int ate, QStringView valor) {
  ajusta(de, ate, valor, false, u' ', false);
  return *this;
}

// Amounts go as whole cents without a separator: 123.45 in 13 places is 0000000012345. The sign is
// tested first because algarismos() takes an unsigned number.
Linha& Linha::valor(int de, int ate, money::Money v, const QString& nome) {
  confere(de, ate);
  const int largura = ate - de + 1;
  const qint64 c = v.cents();
  if (c < 0)
    throw ErroArquivoCnab(QStringLiteral("%1 não pode ir para o arquivo: %2 (%3) é negativo.")
                              .arg(dono(), nome, v.formatted()));
  if (algarismos(quint64(c)) > largura) naoCabe(nome, v.formatted(), largura);
  digitos(c, largura);
  return *this;
}

namespace {

// The day, month and year of a date. From the year 1 on, the Gregorian calendar's
// arithmetic on the day's number (the days counted in eras of 400 years, each year from
// March on); before it, as QDate reckons them (it has no year 0).
void partesDaData(const QDate& d, int& ano, int& mes, int& dia) {
  constexpr qint64 kPrimeiroDoAno1 = 1721426;  // the Julian day of 0001-01-01
  const qint64 jd = d.toJulianDay();
  if (jd < kPrimeiroDoAno1) {
    d.getDate(&ano, &mes, &dia);
    return;
  }
  const qint64 z = jd - 1721120;  // days since 0000-03-01
  const qint64 era = z / 146097;
  const qint64 doEra = z - era * 146097;
  // Takes the leap days out before dividing by 365. For 2024-02-29, doEra is 8765 in era 5: (8765
  // - 6) / 365 gives 23, and doAno comes to 365, the last day of a year that began in March.
  const qint64 anoDaEra = (doEra - doEra / 1460 + doEra / 36524 - doEra / 146096) / 365;
  const qint64 doAno = doEra - (365 * anoDaEra + anoDaEra / 4 - anoDaEra / 100);
  const qint64 m = (5 * doAno + 2) / 153;  // months since March
  // (153 * m + 2) / 5 is the number of days before month m counted from March: 0, 31, 61, 92. In
  // the same example m is 11, so the day is 365 - 337 + 1 = 29.
  dia = int(doAno - (153 * m + 2) / 5 + 1);
  mes = int(m < 10 ? m + 3 : m - 9);
  // January and February close the year that began the March before, hence the 1: 23 + 2000 + 1 =
  // 2024.
  ano = int(anoDaEra + era * 400 + (mes <= 2 ? 1 : 0));
}

}  // namespace

Linha& Linha::data6(int de, const QDate& d) {
  confere(de, de + 5);
  // An absent date is written as zeros, which Registro::data6() reads back as a null date.
  if (!d.isValid()) return zeros(de, de + 5);
  int ano = 0, mes = 0, dia = 0;
  partesDaData(d, ano, mes, dia);
  digitos(dia, 2);
  digitos(mes, 2);
  // QDate has negative years, whose remainder is negative too: -1 becomes 99 here instead of being
  // refused by digitos().
  digitos(((ano % 100) + 100) % 100, 2);
  return *this;
}

Linha& Linha::data8(int de, const QDate& d) {
  confere(de, de + 7);
  int ano = 0, mes = 0, dia = 0;
  if (d.isValid()) partesDaData(d, ano, mes, dia);
  // Covers an invalid date as well, since the year is then still 0. Years outside 1000 to 9999 are
  // written as zeros.
  if (ano < 1000 || ano > 9999) return zeros(de, de + 7);
  digitos(dia, 2);
  digitos(mes, 2);
  digitos(ano, 4);
  return *this;
}

Linha& Linha::hora6(int de, const QTime& t) {
  confere(de, de + 5);
  // An invalid time becomes zeros, so in the file it looks the same as midnight.
  if (!t.isValid()) return zeros(de, de + 5);
  digitos(t.hour(), 2);
  digitos(t.minute(), 2);
  digitos(t.second(), 2);
  return *this;
}

// Closes the record and must be called on each one. A record that is short by even one field is
// stopped here; the CRLF goes into the two bytes the constructor set aside, and the count gives
// later messages their line number.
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
  // At most 40 characters, with control characters turned into blanks so that an excerpt stays on
  // one line.
  QString s = texto.left(40);
  for (QChar& c : s)
    if (c.unicode() < 32) c = u' ';
  return s;
}

}  // namespace cnab
